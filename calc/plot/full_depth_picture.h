#pragma once
// The picture of the profiles extended over the whole depth: V/VM_full across against Y/H up,
// the measured points with markers on a solid line, the zones below the lowest point and above
// the highest as dashed curves from the bed to the surface, and the 1/6 power law as a thin
// grey line for reference (in a rectangle, v = y^(1/6) gives V/VM = (7/6) (Y/H)^(1/6)). The
// legend gives each profile's VM_full, ALFA_full and BETA_full to three decimals. Axes, cut
// profiles, notes and the first kDrawn profiles as in the profile picture
// (calc/plot/profile_picture.h). Plain SVG 1.1.
//
// The zones come as velocities sampled by the caller at heights of its choice, so the picture
// holds none of the zones' mathematics: sample_heights gives heights fine enough for a power
// law's bend near the bed.

#include <cstddef>
#include <string>
#include <vector>

#include "calc/plot/legend.h"
#include "calc/plot/profiles_chart.h"

namespace calc::plot {

struct FullDepthProfile {
  std::string name;                  // as read from the file: shown escaped
  double H = 0;                      // the water depth
  std::vector<ProfilePoint> points;  // the measured points, drawn in the order of their heights
  // The bottom zone's velocity from the bed (Y = 0) up to the lowest point, and the top zone's
  // from the highest point up to the surface (Y = H), each in the order of the heights; empty
  // for a zone of no height (a point at the bed, or at the surface).
  std::vector<ProfilePoint> bottom, top;
  double VM_full = 0, ALFA_full = 0, BETA_full = 0;
};

struct FullDepthPictureInput {
  // The methods used, in our own words, shown under the title ("top power, bottom no-slip,
  // exponent 0.1667"); may be empty.
  std::string method;
  // The first kDrawn are drawn, the rest counted: a caller keeps no more than kDrawn.
  std::vector<FullDepthProfile> profiles;
  LeftOut left_out;  // the profiles not computed, and others not drawn
};

std::string full_depth_picture(const FullDepthPictureInput& input);

// `count` + 1 heights from `from` to `to`, both ends included, closer together towards
// `from` (from + (to - from) (k / count)^2): where a power law bends most, at the bed, when
// `from` is 0. `count` is at least 1.
std::vector<double> sample_heights(double from, double to, std::size_t count);

// The root r >= 0 of r^6 = t for 0 <= t <= 1, by bisection (no maths library): what the
// reference line needs.
double sixth_root(double t);

}  // namespace calc::plot
