#pragma once
// The power law v = a y^m of a profile's points above the bed: the least-squares coefficient a
// for an exponent m, and the exponent that fits the points best.

#include <span>

#include "calc/zones/zone_notes.h"

namespace calc::zones {

// The points above the bed (Y > 0) as logarithms of their heights and their velocities, two
// spans of one length.
struct PowerPoints {
  std::span<const double> log_Y;
  std::span<const double> V;
};

// a = sum V(i) Y(i)^m / sum Y(i)^(2m) over the points, the a that makes sum (V - a Y^m)^2 least.
// 0 for no point.
double power_coefficient(PowerPoints points, double m);

// The m in [0.01, 1] that makes sum (V(i) - a(m) Y(i)^m)^2 least, to about 1e-12: the sum is
// taken on a grid of 13 exponents, and the least one's neighbours bracket the zero of its
// derivative, found by regula falsi with bisection (golden-section search on the sum where the
// derivative does not change sign there). A least sum at an end of the range gives that end,
// with kFitAtLeast or kFitAtMost; fewer than three points give 1/6 with kFitFewPoints, and
// points whose velocities are all zero 1/6 with no note.
struct FittedExponent {
  double m = 0;
  Notes notes = 0;
};
FittedExponent fit_exponent(PowerPoints points);

}  // namespace calc::zones
