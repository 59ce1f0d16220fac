#include "calc/plot/axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace calc::plot {

namespace {

constexpr double kLargest = 1e300;

// The largest power of ten not above x, for 1E-300 < x < 1E+300, each as exact as a double
// holds it (10^-k as 1/10^k), without the maths library's power.
double power_of_ten_at_most(double x) {
  double p = 1;
  if (x >= 1) {
    while (p * 10 <= x)
      p *= 10;
    return p;
  }
  while (1 / p > x)
    p *= 10;
  return 1 / p;
}

// The whole number of steps nearest below (or above) x / step, with a tolerance of a
// billionth of a step for a value that is a tick but for rounding; |x / step| is at most about
// 1E+300 / 1E+299, so the count fits a long long.
double steps_below(double x, double step) {
  const double q = x / step + 1e-9;
  auto n = static_cast<long long>(q);
  if (static_cast<double>(n) > q) --n;
  return static_cast<double>(n);
}

double steps_above(double x, double step) {
  return -steps_below(-x, step);
}

}  // namespace

Axis Axis::around(double least, double most) {
  if (!std::isfinite(least) || !std::isfinite(most) || least < -kLargest || most > kLargest) {
    least = 0;
    most = 1;
  }
  if (!(most > least)) most = least + 1;
  // A range far narrower than its values (least + 1 when least is 1E+20) is no range a step can
  // divide: such an axis is taken from zero.
  if (!(most - least > (std::fabs(least) + std::fabs(most)) * 1e-12)) {
    least = std::min(0.0, least);
    most = std::max(0.0, most);
  }
  const double rough = (most - least) / 5;
  const double scale = power_of_ten_at_most(rough);
  Axis a;
  a.step = scale * 10;
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * scale >= rough) {
      a.step = m * scale;
      break;
    }
  }
  a.lo = steps_below(least, a.step) * a.step;
  a.hi = steps_above(most, a.step) * a.step;
  return a;
}

// Never negative, so adding one half rounds to the nearest count.
int Axis::ticks() const {
  return static_cast<int>((hi - lo) / step + 0.5);
}

std::string tick_label(double v, double step) {
  if (std::fabs(v) < step * 1e-6) v = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

Range bulk_range(const std::vector<Range>& extents, Range always) {
  if (extents.empty()) return always;
  std::vector<double> los, his;
  for (const Range& r : extents) {
    los.push_back(r.lo);
    his.push_back(r.hi);
  }
  const std::size_t n = extents.size();
  std::nth_element(los.begin(), los.begin() + n / 2, los.end());
  std::nth_element(his.begin(), his.begin() + (n - 1) / 2, his.end());
  const Range typical{std::min(los[n / 2], always.lo), std::max(his[(n - 1) / 2], always.hi)};
  const double margin = 2 * typical.width();
  Range fitted = always;
  for (const Range& r : extents) {
    if (r.lo >= typical.lo - margin && r.hi <= typical.hi + margin) {
      fitted.lo = std::min(fitted.lo, r.lo);
      fitted.hi = std::max(fitted.hi, r.hi);
    }
  }
  return fitted;
}

void Extent::add(double v) {
  if (!any) {
    range = {v, v};
    any = true;
    return;
  }
  range.lo = std::min(range.lo, v);
  range.hi = std::max(range.hi, v);
}

}  // namespace calc::plot
