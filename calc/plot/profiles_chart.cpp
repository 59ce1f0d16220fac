/*
 * Lays up to kDrawn profiles over one another in one SVG chart. draw_profiles first gathers the
 * finite extent of each drawn profile in both directions and fits the axes to them, because the
 * chart needs its axes before a point has a place in pixels. It then draws in stacking order: the
 * frame, the reference, the profiles with their legend entries, and last the notes. Curves that
 * the chart reports as cut are collected on the way for those notes.
 */
#include "calc/plot/profiles_chart.h"

#include <algorithm>
#include <cmath>

namespace calc::plot {

namespace {

constexpr int kHeight = 600;
// The frame the axes are drawn on, and the legend's column beside it.
constexpr Pt kTopLeft{80, 50}, kBottomRight{520, 530};
constexpr double kLegendX = 545;

// A point counts only when both its coordinates are finite, so a finite height with an infinite
// velocity widens neither axis.
Extent extent_of(const ProfileDrawing& p, bool across) {
  Extent e;
  for (const DrawnCurve& c : p.curves) {
    for (const Pt& v : c.values) {
      if (std::isfinite(v.x) && std::isfinite(v.y)) e.add(across ? v.x : v.y);
    }
  }
  return e;
}

}  // namespace

std::vector<Pt> dimensionless(std::vector<ProfilePoint> points, double mean, double H) {
  // The vector is the function's own copy, so sorting it leaves the caller's order alone. With
  // mean 0.8 and H 2, the point Y 0.5, V 1.2 becomes (1.5, 0.25).
  std::stable_sort(points.begin(), points.end(),
                   [](const ProfilePoint& a, const ProfilePoint& b) { return a.Y < b.Y; });
  std::vector<Pt> values;
  for (const ProfilePoint& p : points)
    values.push_back({p.V / mean, p.Y / H});
  return values;
}

std::string draw_profiles(const ProfilesPicture& picture) {
  const std::size_t drawn = std::min(picture.profiles.size(), kDrawn);
  std::vector<Range> across, up;
  for (std::size_t n = 0; n < drawn; ++n) {
    if (const Extent e = extent_of(picture.profiles[n], true); e.any) across.push_back(e.range);
    if (const Extent e = extent_of(picture.profiles[n], false); e.any) up.push_back(e.range);
  }
  const Range x = bulk_range(across, picture.always_x), y = bulk_range(up, picture.always_y);
  const Chart chart(kTopLeft, kBottomRight, Axis::around(x.lo, x.hi), Axis::around(y.lo, y.hi));

  SvgWriter svg(picture.width, kHeight);
  const double middle = (kTopLeft.x + kBottomRight.x) / 2;
  svg.text({middle, 24}, picture.title,
           " class=\"title\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"14\"");
  if (!picture.subtitle.empty()) {
    svg.text({middle, 40}, picture.subtitle,
             " text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"11\"");
  }
  chart.draw_frame(svg, xml_text(picture.x_name), "Y/H");
  if (!picture.reference.empty()) {
    CurveStyle thin{"#808080", 1, false, false, "reference"};
    chart.draw_curve(svg, picture.reference, thin);
  }

  Legend legend(kLegendX, kTopLeft.y + 10);
  std::vector<CutCurve> cut;
  for (std::size_t n = 0; n < drawn; ++n) {
    const ProfileDrawing& p = picture.profiles[n];
    CurveStyle style{profile_colour(n), 1.5, false, true, "profile"};
    bool was_cut = false;
    for (const DrawnCurve& c : p.curves) {
      CurveStyle line = style;
      line.dashed = c.dashed;
      line.markers = !c.dashed;
      line.group_class = c.dashed ? "zone" : "profile";
      // draw_curve stands left of the || so that it runs for each curve; the other way round, the
      // curves after the first cut one would not be drawn.
      was_cut = chart.draw_curve(svg, c.values, line) || was_cut;
    }
    if (was_cut) {
      cut.push_back({p.name, extent_of(p, true).range, extent_of(p, false).range});
    }
    legend.entry(svg, style, file_text(p.name, kLegendName) + "  " + p.values);
  }
  legend.skip(10);
  for (const KeyEntry& k : picture.key)
    legend.entry(svg, k.style, k.text);
  const Axis& ax = chart.x_axis();
  const Axis& ay = chart.y_axis();
  legend.cut_notes(svg, cut, {ax.lo, ax.hi}, {ay.lo, ay.hi}, xml_text(picture.x_name), "Y/H");
  LeftOut left_out = picture.left_out;
  // Added to the caller's own count, not put in its place: a caller that left out 4 and passes 3
  // beyond kDrawn gets 7.
  left_out.not_drawn += picture.profiles.size() - drawn;
  legend.left_out_notes(svg, left_out, drawn);
  return svg.finish();
}

}  // namespace calc::plot
