#pragma once
// Velocities as colours: from dark violet through blue, teal and green to yellow, each step
// lighter than the last, so that the order reads in grey as well (the anchors of a perceptually
// uniform map at five even steps, in sRGB, joined in straight lines).

#include <string>

#include "calc/plot/axis.h"

namespace calc::plot {

class ColourScale {
 public:
  // The scale from the least to the greatest value, on a round axis (Axis::around) so that the
  // bar's labels are round numbers.
  ColourScale(double least, double most) : axis_(Axis::around(least, most)) {}

  const Axis& axis() const { return axis_; }
  // "#rrggbb" for v: the first anchor at axis().lo, the last at axis().hi, the ends beyond them
  // (and for what is not finite, the first).
  std::string colour(double v) const;

 private:
  Axis axis_;
};

}  // namespace calc::plot
