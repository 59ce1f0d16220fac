#include "calc/zones/zone_profile.h"

#include <algorithm>
#include <cmath>

#include "calc/zones/elementary.h"

namespace calc::zones {

namespace {

// (std::isfinite and std::fabs are the compiler's own: they call no maths library.)
bool finite(double x) {
  return std::isfinite(x);
}

// B times the integral of y^(p-1) and 2Z times that of y^p from 0 to y, given y^p: the zone
// integral of y^(km) b(y) with p = km + 1.
double power_moment(double y, double y_to_p, double p, const Channel& c) {
  return c.B * y_to_p / p + 2 * c.Z * (y_to_p * y) / (p + 1);
}

// Why the profile cannot be computed, in the order of the reasons' list; kNone when it can.
Failure checked(std::span<const Point> points, const Channel& channel) {
  const double H = channel.H, B = channel.B, Z = channel.Z;
  if (points.empty()) return {Reason::kNoPoints};
  bool all_finite = finite(H) && finite(B) && finite(Z);
  for (const Point& p : points)
    all_finite = all_finite && finite(p.Y) && finite(p.V);
  if (!all_finite) return {Reason::kNotFinite};
  if (!(H > 0)) return {Reason::kDepthNotPositive};
  if (B < 0 || B + 2 * Z * H < 0) return {Reason::kNegativeWidth};
  if (B == 0 && Z == 0) return {Reason::kNoWidth};
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].Y < 0) return {Reason::kBelowBed, i + 1};
    if (points[i].Y > H) return {Reason::kAboveSurface, i + 1};
  }
  bool one_height = points.size() > 1;
  for (const Point& p : points)
    one_height = one_height && p.Y == points[0].Y;
  if (one_height) return {Reason::kOneHeight};
  for (std::size_t i = 1; i < points.size(); ++i)
    if (!(points[i].Y > points[i - 1].Y)) return {Reason::kNotIncreasing, i + 1};
  if (!(points.back().Y > 0)) return {Reason::kNoPointAboveBed};
  return {};
}

}  // namespace

double ZoneLaws::velocity(double y) const {
  if (y < lowest) return y > 0 ? a_bottom * power_of_log(log_of(y), m) : 0;
  if (top != Top::kPower) return top_value + slope * (y - highest);
  return y > 0 ? a * power_of_log(log_of(y), m) : 0;
}

ZoneProfile::ZoneProfile(std::span<const Point> points, Channel channel)
    : channel_(channel), failure_(checked(points, channel)) {
  if (failure_) return;
  Y_.reserve(points.size());
  V_.reserve(points.size());
  for (const Point& p : points) {
    Y_.push_back(p.Y);
    V_.push_back(p.V);
    if (p.V < 0) notes_ = notes_ | Note::kNegativeVelocity;
    largest_speed_ = std::max(largest_speed_, std::fabs(p.V));
  }
  first_above_ = Y_[0] > 0 ? 0 : 1;
  log_Y_.reserve(Y_.size() - first_above_);
  for (std::size_t i = first_above_; i < Y_.size(); ++i)
    log_Y_.push_back(log_of(Y_[i]));
  log_H_ = log_of(channel.H);
}

PowerPoints ZoneProfile::above_bed(std::size_t count) const {
  return {std::span(log_Y_).first(count), std::span(V_).subspan(first_above_, count)};
}

double ZoneProfile::fitted_exponent() {
  if (!fitted_) {
    fitted_ = fit_exponent(above_bed(log_Y_.size()));
    notes_ = static_cast<Notes>(notes_ | fitted_->notes);
  }
  return fitted_->m;
}

ZoneLaws ZoneProfile::laws(Methods methods, double m) {
  ZoneLaws laws;
  laws.bottom = methods.bottom;
  laws.top = methods.top;
  laws.m = m;
  laws.lowest = Y_.front();
  laws.highest = Y_.back();
  const std::size_t n = Y_.size();
  laws.a = power_coefficient(above_bed(log_Y_.size()), m);

  laws.a_bottom = laws.a;
  if (methods.bottom == Bottom::kNoSlip && laws.lowest > 0) {
    // The points in the lowest fifth of the depth (5 Y is exact for a single's Y), or the lowest.
    std::size_t low = 0;
    while (low < log_Y_.size() && 5 * Y_[first_above_ + low] <= channel_.H)
      ++low;
    if (low == 0) {
      low = 1;
      notes_ = notes_ | Note::kNoSlipLowestPoint;
    }
    laws.a_bottom = power_coefficient(above_bed(low), m);
  }

  const bool top_zone = laws.highest < channel_.H;
  if (methods.top == Top::kThreePoint && n < 4) {
    laws.top = Top::kConstant;
    if (top_zone) notes_ = notes_ | Note::kThreePointFewPoints;
  }
  if (laws.top == Top::kConstant) {
    laws.top_value = V_.back();
  } else if (laws.top == Top::kThreePoint) {
    // The least-squares line through the three highest points, about their mean height.
    const double y_mean = (Y_[n - 3] + Y_[n - 2] + Y_[n - 1]) / 3;
    const double v_mean = (V_[n - 3] + V_[n - 2] + V_[n - 1]) / 3;
    double yy = 0, yv = 0;
    for (std::size_t i = n - 3; i < n; ++i) {
      yy += (Y_[i] - y_mean) * (Y_[i] - y_mean);
      yv += (Y_[i] - y_mean) * (V_[i] - v_mean);
    }
    laws.slope = yv / yy;
    laws.top_value = v_mean + laws.slope * (laws.highest - y_mean);
  }
  return laws;
}

ZoneIntegrals ZoneProfile::integrals(const ZoneLaws& laws) const {
  ZoneIntegrals out;
  const Channel& c = channel_;
  const std::size_t n = Y_.size();
  const auto width = [&](double y) { return c.B + 2 * c.Z * y; };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double dy = Y_[i + 1] - Y_[i];
    const double b0 = width(Y_[i]), b1 = width(Y_[i + 1]);
    double v0 = 1, v1 = 1;
    for (std::size_t k = 0; k < 3; ++k) {
      v0 *= V_[i];
      v1 *= V_[i + 1];
      out.measured[k] += (v0 * b0 + v1 * b1) * dy * 0.5;
    }
  }

  const double lowest = laws.lowest, highest = laws.highest;
  const double log_lowest = lowest > 0 ? log_Y_.front() : 0;
  const double log_highest = log_Y_.back();
  double a_bottom_k = 1, a_k = 1;
  for (std::size_t k = 0; k < 3; ++k) {
    const double p = static_cast<double>(k + 1) * laws.m + 1;
    a_bottom_k *= laws.a_bottom;
    a_k *= laws.a;
    if (lowest > 0)
      out.bottom[k] = a_bottom_k * power_moment(lowest, power_of_log(log_lowest, p), p, c);
    if (highest < c.H && laws.top == Top::kPower)
      out.top[k] = a_k * (power_moment(c.H, power_of_log(log_H_, p), p, c) -
                          power_moment(highest, power_of_log(log_highest, p), p, c));
  }

  if (highest < c.H && laws.top != Top::kPower) {
    // The line v = v0 + d t over t = y - highest in [0, L], the width bN + 2 Z t: each power
    // of the line expanded by the binomial theorem and integrated term by term.
    const double L = c.H - highest, v0 = laws.top_value, d = laws.slope;
    const double bN = width(highest);
    // moment[j] = integral of t^j (bN + 2 Z t) over [0, L]
    double moment[4];
    double L_to = L;  // L^(j+1)
    for (int j = 0; j < 4; ++j) {
      moment[j] = bN * L_to / (j + 1) + 2 * c.Z * (L_to * L) / (j + 2);
      L_to *= L;
    }
    constexpr double kBinomial[3][4] = {{1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    for (int k = 0; k < 3; ++k) {
      double sum = 0;
      for (int j = 0; j <= k + 1; ++j) {
        double term = kBinomial[k][j] * moment[j];
        for (int i = 0; i < j; ++i)
          term *= d;
        for (int i = 0; i < k + 1 - j; ++i)
          term *= v0;
        sum += term;
      }
      out.top[static_cast<std::size_t>(k)] = sum;
    }
  }
  return out;
}

}  // namespace calc::zones
