#pragma once
// A curve cut to a picture's frame: the pieces of its line inside the frame, its points inside
// (for markers), and for each point outside a mark on the frame's edge where it left, pointing
// the way it went.

#include <vector>

#include "calc/plot/svg_writer.h"

namespace calc::plot {

// The frame in the curve's own units: x from x0 to x1, y from y0 to y1 (x0 < x1, y0 < y1).
struct Box {
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  bool holds(Pt p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

enum class Side { kLeft, kRight, kBelow, kAbove };

// A point outside the frame, drawn at `at`, the frame's nearest point to it (a corner for a
// point past one), pointing out through the edge it is further beyond, in shares of the
// frame's size.
struct EdgeMark {
  Pt at;
  Side side;
};

struct ClippedCurve {
  std::vector<std::vector<Pt>> pieces;  // each of two or more points
  std::vector<Pt> inside;               // the curve's points inside the frame, in order
  std::vector<EdgeMark> marks;          // one for each point outside, in order
  bool cut() const { return !marks.empty(); }
};

// The line through `points` in order, each segment cut to the frame (the Liang-Barsky way:
// the share of the segment inside each of the four edges' half-planes). Points that are not
// finite are left out.
ClippedCurve clip_curve(const std::vector<Pt>& points, Box frame);

}  // namespace calc::plot
