/*
 * Finds where a value lies along the axis as a share from 0 to 1, then mixes the two neighbouring
 * anchor colours channel by channel.
 */
#include "calc/plot/colour_scale.h"

#include <cstdio>

namespace calc::plot {

namespace {

struct Rgb {
  double r, g, b;
};
constexpr Rgb kAnchors[] = {{0x44, 0x01, 0x54},
                            {0x3b, 0x52, 0x8b},
                            {0x21, 0x91, 0x8c},
                            {0x5e, 0xc9, 0x62},
                            {0xfd, 0xe7, 0x25}};
constexpr int kSteps = sizeof kAnchors / sizeof kAnchors[0] - 1;

int channel(double a, double b, double share) {
  // Never negative, so adding one half rounds to the nearest.
  return static_cast<int>(a + (b - a) * share + 0.5);
}

}  // namespace

std::string ColourScale::colour(double v) const {
  double share = (v - axis_.lo) / (axis_.hi - axis_.lo);
  if (!(share > 0)) share = 0;  // below the scale, or not finite
  if (share > 1) share = 1;
  // A share of 0.625 gives place 2.5: halfway between the third and fourth anchors.
  const double place = share * kSteps;
  int k = static_cast<int>(place);
  // At the top of the scale k would be 4 and kAnchors[k + 1] past the array; k = 3 with a rest of
  // 1 gives the last anchor exactly.
  if (k == kSteps) k = kSteps - 1;
  const double rest = place - k;
  const Rgb& a = kAnchors[k];
  const Rgb& b = kAnchors[k + 1];
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel(a.r, b.r, rest), channel(a.g, b.g, rest),
                channel(a.b, b.b, rest));
  return buf;
}

}  // namespace calc::plot
