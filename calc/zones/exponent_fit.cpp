#include "calc/zones/exponent_fit.h"

#include <cstddef>
#include <vector>

#include "calc/zones/elementary.h"
#include "calc/zones/zone_options.h"

namespace calc::zones {

namespace {

// The residual sum R(m) = sum (V - a(m) Y^m)^2 and its derivative; since dR/da is zero at
// a(m), dR/dm = -2 a sum (V - a Y^m) Y^m log Y.
struct Residual {
  double sum = 0, slope = 0;
};

class ResidualSum {
 public:
  explicit ResidualSum(PowerPoints points) : points_(points), powers_(points.V.size()) {}

  Residual at(double m) {
    const std::size_t n = powers_.size();
    double vt = 0, tt = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = power_of_log(points_.log_Y[i], m);
      powers_[i] = t;
      vt += points_.V[i] * t;
      tt += t * t;
    }
    const double a = vt / tt;
    // The residuals themselves, so that a close fit's sum is not the difference of two large
    // ones.
    Residual r;
    double moment = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double e = points_.V[i] - a * powers_[i];
      r.sum += e * e;
      moment += e * powers_[i] * points_.log_Y[i];
    }
    r.slope = -2 * a * moment;
    return r;
  }

 private:
  PowerPoints points_;
  std::vector<double> powers_;
};

constexpr int kGridSteps = 12;
constexpr double kRootWidth = 1e-13;    // the bracket of the slope's zero is narrowed to this
constexpr double kGoldenWidth = 1e-11;  // and a golden-section search's interval to this
constexpr int kMostSteps = 200;

double grid_exponent(int j) {
  return kLeastFittedExponent + (kMostFittedExponent - kLeastFittedExponent) * j / kGridSteps;
}

// The zero of the slope between lo (slope below zero) and hi (above zero): regula falsi with
// the Illinois halving, and a bisection whenever two steps have not halved the bracket.
double slope_zero(ResidualSum& sum, double lo, double slope_lo, double hi, double slope_hi) {
  int kept_side = 0;  // -1: lo was kept by the last step, +1: hi was
  double width_before = hi - lo;
  for (int step = 0; step < kMostSteps && hi - lo > kRootWidth; ++step) {
    double c = hi - slope_hi * (hi - lo) / (slope_hi - slope_lo);
    if (step % 2 == 1) {
      if (hi - lo > width_before / 2) c = lo + (hi - lo) / 2;
      width_before = hi - lo;
    }
    if (!(c > lo && c < hi)) c = lo + (hi - lo) / 2;
    if (!(c > lo && c < hi)) break;  // the bracket is two neighbouring doubles
    const double s = sum.at(c).slope;
    if (s == 0) return c;
    if (s < 0) {
      lo = c;
      slope_lo = s;
      if (kept_side == 1) slope_hi /= 2;
      kept_side = 1;
    } else {
      hi = c;
      slope_hi = s;
      if (kept_side == -1) slope_lo /= 2;
      kept_side = -1;
    }
  }
  return lo + (hi - lo) / 2;
}

// The least of the sum between lo and hi, by golden-section search.
double golden_least(ResidualSum& sum, double lo, double hi) {
  constexpr double kShare = 0.38196601125010515;  // (3 - sqrt 5) / 2
  double x1 = lo + kShare * (hi - lo), x2 = hi - kShare * (hi - lo);
  double r1 = sum.at(x1).sum, r2 = sum.at(x2).sum;
  for (int step = 0; step < kMostSteps && hi - lo > kGoldenWidth; ++step) {
    if (r1 <= r2) {
      hi = x2;
      x2 = x1;
      r2 = r1;
      x1 = lo + kShare * (hi - lo);
      r1 = sum.at(x1).sum;
    } else {
      lo = x1;
      x1 = x2;
      r1 = r2;
      x2 = hi - kShare * (hi - lo);
      r2 = sum.at(x2).sum;
    }
  }
  return r1 <= r2 ? x1 : x2;
}

}  // namespace

double power_coefficient(PowerPoints points, double m) {
  double vt = 0, tt = 0;
  for (std::size_t i = 0; i < points.V.size(); ++i) {
    const double t = power_of_log(points.log_Y[i], m);
    vt += points.V[i] * t;
    tt += t * t;
  }
  return tt > 0 ? vt / tt : 0;
}

FittedExponent fit_exponent(PowerPoints points) {
  FittedExponent fitted;
  fitted.m = kDefaultExponent;
  if (points.V.size() < 3) {
    fitted.notes = fitted.notes | Note::kFitFewPoints;
    return fitted;
  }
  bool moving = false;
  for (const double v : points.V)
    moving = moving || v != 0;
  if (!moving) return fitted;

  ResidualSum sum(points);
  Residual grid[kGridSteps + 1];
  int least = 0;
  for (int j = 0; j <= kGridSteps; ++j) {
    grid[j] = sum.at(grid_exponent(j));
    if (grid[j].sum < grid[least].sum) least = j;
  }
  const Residual& here = grid[least];
  if (least == 0 && here.slope >= 0) {
    fitted.m = kLeastFittedExponent;
    fitted.notes = fitted.notes | Note::kFitAtLeast;
    return fitted;
  }
  if (least == kGridSteps && here.slope <= 0) {
    fitted.m = kMostFittedExponent;
    fitted.notes = fitted.notes | Note::kFitAtMost;
    return fitted;
  }
  if (here.slope == 0) {
    fitted.m = grid_exponent(least);
    return fitted;
  }
  // The zero lies on the side the sum falls towards, if the slope changes sign there.
  const int other = here.slope < 0 ? least + 1 : least - 1;
  const int lo = here.slope < 0 ? least : other, hi = here.slope < 0 ? other : least;
  double m = 0;
  if (grid[lo].slope < 0 && grid[hi].slope > 0) {
    m = slope_zero(sum, grid_exponent(lo), grid[lo].slope, grid_exponent(hi), grid[hi].slope);
  } else {
    m = golden_least(sum, grid_exponent(least > 0 ? least - 1 : 0),
                     grid_exponent(least < kGridSteps ? least + 1 : kGridSteps));
  }
  fitted.m = sum.at(m).sum <= here.sum ? m : grid_exponent(least);
  return fitted;
}

}  // namespace calc::zones
