#pragma once
// One measured profile with its unmeasured zones: the bottom zone from the bed to the lowest
// point, the measured span between the points, the top zone from the highest point to the
// surface. The span is integrated by the trapezoid rule between consecutive points, as the
// program's own integration does; each zone by the exact integral of the law it takes. All in
// double precision from the values that were read.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "calc/zones/exponent_fit.h"
#include "calc/zones/zone_notes.h"
#include "calc/zones/zone_options.h"

namespace calc::zones {

// A measured point: velocity V at height Y above the bed.
struct Point {
  double Y = 0, V = 0;
};

// The trapezoidal section: water depth H, bottom width B, side slope Z (horizontal to 1
// vertical); the width at height y is b(y) = B + 2 Z y, the flow area (B + Z H) H.
struct Channel {
  double H = 0, B = 0, Z = 0;
};

// The law each zone takes under one choice of methods and exponent.
struct ZoneLaws {
  Top top = Top::kPower;  // the top law taken: kConstant where 3-point had too few points
  Bottom bottom = Bottom::kPower;
  double m = 0;          // the exponent of the power laws
  double a = 0;          // the points' power law v = a y^m (the power top)
  double a_bottom = 0;   // the bottom's v = a_bottom y^m: a, or the no-slip a'
  double top_value = 0;  // constant and 3-point tops: v = top_value + slope (y - highest),
  double slope = 0;      // slope 0 for the constant top
  double lowest = 0;     // Y(1): the bottom zone is [0, lowest]
  double highest = 0;    // Y(N): the top zone is [highest, H]

  // The velocity the law gives at height y: the bottom's below `lowest`, else the top's (for
  // drawing the zones; between the points the profile is the measured one).
  double velocity(double y) const;
};

// The integrals of v b, v^2 b and v^3 b over each part of the depth; [0] is v, [1] v^2, [2] v^3.
struct ZoneIntegrals {
  std::array<double, 3> bottom{}, measured{}, top{};
  // I1, I2 or I3 over the whole depth, for power 1, 2 or 3.
  double whole(int power) const {
    const auto k = static_cast<std::size_t>(power - 1);
    return bottom[k] + measured[k] + top[k];
  }
};

class ZoneProfile {
 public:
  // The points in order of height. The profile is checked at once: failure() says why it
  // cannot be computed (then nothing else may be asked), in the order of the reasons' list:
  // no point, a value not finite, the depth, the widths, each point's height within 0..H,
  // all at one height, the heights increasing, a point above the bed.
  ZoneProfile(std::span<const Point> points, Channel channel);

  const Failure& failure() const { return failure_; }
  const Channel& channel() const { return channel_; }
  double area() const { return (channel_.B + channel_.Z * channel_.H) * channel_.H; }
  double largest_speed() const { return largest_speed_; }  // the largest |V(i)|

  // The fitted exponent (exponent_fit.h) of the points above the bed, fitted at the first call.
  double fitted_exponent();

  // The zones' laws for the methods with exponent m. The fallbacks it takes are added to the
  // notes: 3-point with fewer than four points, no-slip with no point in the lowest fifth (each
  // only when its zone is not empty).
  ZoneLaws laws(Methods methods, double m);

  ZoneIntegrals integrals(const ZoneLaws& laws) const;

  // Every note so far: a negative velocity, and those of the fit and of the laws asked for.
  Notes notes() const { return notes_; }

 private:
  PowerPoints above_bed(std::size_t count) const;

  Channel channel_;
  Failure failure_;
  std::vector<double> Y_, V_;
  std::vector<double> log_Y_;  // of the points above the bed, the first at first_above_
  std::size_t first_above_ = 0;
  double log_H_ = 0;
  double largest_speed_ = 0;
  std::optional<FittedExponent> fitted_;
  Notes notes_ = 0;
};

}  // namespace calc::zones
