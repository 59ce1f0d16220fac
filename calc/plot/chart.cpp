/*
 * Turns values in the axes' units into pixels and writes the grid, the curves and single points to
 * an SvgWriter. A curve is cut while still in the axes' units, and only what is left goes through
 * `at`, so the cutting never deals with pixels or with the direction of y. Points beyond the frame
 * end in draw_mark, which turns their side into a side of the page. A Chart keeps nothing between
 * calls: what is drawn later lies on top.
 */
#include "calc/plot/chart.h"

#include <cmath>

namespace calc::plot {

namespace {

constexpr const char* kGridColour = "#e0e0e0";

std::string stroke(const CurveStyle& style) {
  std::string s = " stroke-width=\"" + px_number(style.width) + "\"";
  if (style.dashed) s += " stroke-dasharray=\"6 4\"";
  return s;
}

}  // namespace

Chart::Chart(Pt top_left, Pt bottom_right, Axis x, Axis y, bool y_down)
    : top_left_(top_left), bottom_right_(bottom_right), x_(x), y_(y), y_down_(y_down) {}

// Linear on both axes: with x from 0 to 1.2 across pixels 70 to 670, 0.3 lands at 70 + 0.25 * 600
// = 220. Pixel y grows downwards, so an upward axis is measured back from the bottom edge. Both
// axes need hi above lo, or this divides by zero.
Pt Chart::at(Pt value) const {
  const double up = (value.y - y_.lo) / (y_.hi - y_.lo) * (bottom_right_.y - top_left_.y);
  return {top_left_.x + (value.x - x_.lo) / (x_.hi - x_.lo) * (bottom_right_.x - top_left_.x),
          y_down_ ? top_left_.y + up : bottom_right_.y - up};
}

Box Chart::box() const {
  const double dx = (x_.hi - x_.lo) * 1e-9, dy = (y_.hi - y_.lo) * 1e-9;
  return {x_.lo - dx, x_.hi + dx, y_.lo - dy, y_.hi + dy};
}

void Chart::draw_frame(SvgWriter& svg, std::string_view x_title, std::string_view y_title) const {
  const double left = top_left_.x, top = top_left_.y, right = bottom_right_.x,
               bottom = bottom_right_.y;
  const std::string grid = std::string(" class=\"grid\" stroke=\"") + kGridColour + "\"";
  svg.open_group(" font-family=\"sans-serif\" font-size=\"12\" fill=\"#000000\"");
  // Both ends count: an axis from 0 to 1.2 in steps of 0.2 has 6 steps and 7 labels. The two end
  // ticks get no grid line, as the frame's own edge runs there.
  for (int k = 0; k <= x_.ticks(); ++k) {
    const double x = at({x_.tick(k), y_.lo}).x;
    if (k > 0 && k < x_.ticks()) svg.line({x, top}, {x, bottom}, grid);
    svg.line({x, bottom}, {x, bottom + 6}, " stroke=\"#000000\"");
    svg.text({x, bottom + 20}, tick_label(x_.tick(k), x_.step),
             " class=\"x-tick\" text-anchor=\"middle\"");
  }
  for (int k = 0; k <= y_.ticks(); ++k) {
    const double y = at({x_.lo, y_.tick(k)}).y;
    if (k > 0 && k < y_.ticks()) svg.line({left, y}, {right, y}, grid);
    svg.line({left - 6, y}, {left, y}, " stroke=\"#000000\"");
    svg.text({left - 10, y + 4}, tick_label(y_.tick(k), y_.step),
             " class=\"y-tick\" text-anchor=\"end\"");
  }
  svg.text({(left + right) / 2, bottom + 42}, x_title, " text-anchor=\"middle\"");
  // The turn is about the very point the text is anchored at; with another centre the title would
  // swing away from its place.
  const std::string middle = px_number((top + bottom) / 2);
  svg.text({25, (top + bottom) / 2}, y_title,
           " text-anchor=\"middle\" transform=\"rotate(-90 25 " + middle + ")\"");
  svg.close_group();
  svg.rect(top_left_, right - left, bottom - top,
           " class=\"frame\" fill=\"none\" stroke=\"#000000\"");
}

bool Chart::draw_curve(SvgWriter& svg, const std::vector<Pt>& values,
                       const CurveStyle& style) const {
  const ClippedCurve c = clip_curve(values, box());
  svg.open_group(" class=\"" + style.group_class + "\" stroke=\"" + style.colour + "\" fill=\"" +
                 style.colour + "\"");
  for (const std::vector<Pt>& piece : c.pieces) {
    std::vector<Pt> pixels;
    for (const Pt& p : piece)
      pixels.push_back(at(p));
    svg.polyline(pixels, stroke(style));
  }
  if (style.markers) {
    for (const Pt& p : c.inside)
      svg.circle(at(p), kMarkerRadius, " class=\"point\" stroke=\"none\"");
  }
  for (const EdgeMark& m : c.marks)
    draw_mark(svg, m, "");
  svg.close_group();
  // Only a finite point outside makes a mark, so points left out as not finite don't count as cut.
  return c.cut();
}

void Chart::draw_point(SvgWriter& svg, Pt value, double r, std::string_view attributes) const {
  if (box().holds(value)) {
    svg.circle(at(value), r, std::string(" class=\"point\"") + std::string(attributes));
  } else if (std::isfinite(value.x) && std::isfinite(value.y)) {
    // The value is finite and outside the same box, so clip_curve gives exactly one mark and
    // marks[0] exists.
    draw_mark(svg, clip_curve({value}, box()).marks[0], attributes);
  }
}

void Chart::draw_mark(SvgWriter& svg, const EdgeMark& mark, std::string_view attributes) const {
  // Below the frame's values is above it on the page when y grows downwards.
  Side side = mark.side;
  if (y_down_ && side == Side::kBelow) {
    side = Side::kAbove;
  } else if (y_down_ && side == Side::kAbove) {
    side = Side::kBelow;
  }
  svg.polygon(mark_triangle(at(mark.at), side),
              std::string(" class=\"clip-mark\" stroke=\"none\"") + std::string(attributes));
}

std::vector<Pt> mark_triangle(Pt at, Side side) {
  // Tip, then the base's two corners, kMarkLength back from the edge.
  switch (side) {
    case Side::kLeft:
      return {at,
              {at.x + kMarkLength, at.y - kMarkHalfWidth},
              {at.x + kMarkLength, at.y + kMarkHalfWidth}};
    case Side::kRight:
      return {at,
              {at.x - kMarkLength, at.y - kMarkHalfWidth},
              {at.x - kMarkLength, at.y + kMarkHalfWidth}};
    case Side::kBelow:
      return {at,
              {at.x - kMarkHalfWidth, at.y - kMarkLength},
              {at.x + kMarkHalfWidth, at.y - kMarkLength}};
    case Side::kAbove:
      break;
  }
  // kAbove is built after the switch, so that every path returns: a tip at (100, 50) has its base
  // at (95, 60) and (105, 60).
  return {
      at, {at.x - kMarkHalfWidth, at.y + kMarkLength}, {at.x + kMarkHalfWidth, at.y + kMarkLength}};
}

}  // namespace calc::plot
