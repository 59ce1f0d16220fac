#pragma once
// A frame of a picture with its two axes: the grid, the ticks and their labels, the axis
// titles, and curves drawn in it cut to the frame, with a mark on the edge for each point
// beyond it.

#include <string>
#include <string_view>
#include <vector>

#include "calc/plot/axis.h"
#include "calc/plot/clipping.h"
#include "calc/plot/svg_writer.h"

namespace calc::plot {

// How a curve is drawn: its colour, the line's width, dashed or solid, markers at its points
// or none, and the class its group gets in the document.
struct CurveStyle {
  std::string colour = "#000000";
  double width = 1.5;
  bool dashed = false;
  bool markers = true;
  std::string group_class = "profile";
};

inline constexpr double kMarkerRadius = 4;
// An edge mark: a triangle inside the frame whose tip touches the edge the point is beyond.
inline constexpr double kMarkLength = 10, kMarkHalfWidth = 5;

class Chart {
 public:
  // The frame from `top_left` to `bottom_right` in pixels, x growing rightwards and y upwards,
  // or downwards when `y_down` (a depth).
  Chart(Pt top_left, Pt bottom_right, Axis x, Axis y, bool y_down = false);

  Pt at(Pt value) const;
  // The frame in the axes' units, a billionth of its size wider on every side: a value on an
  // axis's end but for rounding is inside.
  Box box() const;
  const Axis& x_axis() const { return x_; }
  const Axis& y_axis() const { return y_; }

  // The grid at every tick, the ticks and their labels, the frame (class "frame") and the two
  // axes' titles (escaped already).
  void draw_frame(SvgWriter& svg, std::string_view x_title, std::string_view y_title) const;
  // The curve through `values` in a group of its own; true when some of it was beyond the frame.
  bool draw_curve(SvgWriter& svg, const std::vector<Pt>& values, const CurveStyle& style) const;
  // One point: a circle of radius r (class "point") inside the frame, an edge mark (class
  // "clip-mark") beyond it, nothing when it is not finite; `attributes` as SvgWriter takes them,
  // with no class (its fill).
  void draw_point(SvgWriter& svg, Pt value, double r, std::string_view attributes) const;

 private:
  void draw_mark(SvgWriter& svg, const EdgeMark& mark, std::string_view attributes) const;

  Pt top_left_, bottom_right_;
  Axis x_, y_;
  bool y_down_;
};

// The triangle of an edge mark at `at` (pixels) pointing out through `side` of the page (kBelow
// is down).
std::vector<Pt> mark_triangle(Pt at, Side side);

}  // namespace calc::plot
