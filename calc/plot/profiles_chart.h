#pragma once
// Profiles in the dimensionless form, V over a mean velocity across against Y/H up, each in a
// colour of its own: the frame fitted to the bulk of them (one extreme profile is cut at the
// frame, with marks, instead of squeezing the rest), a legend entry per profile, the key of the
// line styles and the notes on what is left out. The profile picture and the picture over the
// whole depth are both drawn by it.

#include <string>
#include <vector>

#include "calc/plot/axis.h"
#include "calc/plot/chart.h"
#include "calc/plot/legend.h"

namespace calc::plot {

// A measured point: the height above the bed and the velocity there.
struct ProfilePoint {
  double Y = 0, V = 0;
};

// The points as the picture draws them, (V / mean, Y / H), in the order of their heights (of
// two at one height, the one given first first).
std::vector<Pt> dimensionless(std::vector<ProfilePoint> points, double mean, double H);

// One line of a profile, in the picture's units: solid with markers (the measured points) or
// dashed without (a stretch computed from them).
struct DrawnCurve {
  std::vector<Pt> values;
  bool dashed = false;
};

struct ProfileDrawing {
  std::string name;    // as read from the file
  std::string values;  // the legend's text after the name, escaped already
  std::vector<DrawnCurve> curves;
};

// A line of the key below the profiles' entries.
struct KeyEntry {
  CurveStyle style;
  std::string text;  // escaped already
};

struct ProfilesPicture {
  int width = 960;
  std::string title, subtitle;  // escaped already; the subtitle may be empty
  std::string x_name;           // "V/VM": the axis title and the cut notes' name for it
  // Ranges the axes always hold (the reference curve's, the depth's), beside the profiles'.
  Range always_x{0, 1}, always_y{0, 1};
  std::vector<ProfileDrawing> profiles;  // the first kDrawn are drawn, the rest counted
  // Drawn thin and grey under the profiles, not counted in the axes' fit.
  std::vector<Pt> reference;
  std::vector<KeyEntry> key;
  LeftOut left_out;
};

std::string draw_profiles(const ProfilesPicture& picture);

}  // namespace calc::plot
