/*
 * Turns one cross-section into an SVG page. section_picture drops the verticals whose station or
 * depth is not finite, takes the axes from the rest and lets section_scale choose the pixels per
 * unit. That fixes the frame's corner, and from it follow the bar's height, the place of the notes
 * and the page's height, so all sizes are settled before the writer is made. The elements then go
 * in from back to front, since later ones cover earlier ones. The water and the bed join the
 * verticals in the order given, which must therefore run across the section.
 */
#include "calc/plot/section_picture.h"

#include <algorithm>
#include <cmath>

#include "calc/plot/chart.h"
#include "calc/plot/colour_scale.h"
#include "calc/plot/legend.h"
#include "calc/plot/svg_writer.h"

namespace calc::plot {

namespace {

constexpr int kWidth = 960;
// The room the frame may take, and the colour bar beside it, as tall as the frame within
// bounds; the picture ends a margin below the lower of the two.
constexpr Pt kTopLeft{80, 80};
constexpr double kRoomWidth = 700, kRoomHeight = 440;
constexpr double kBarX = 840, kBarTop = kTopLeft.y, kBarWidth = 18;
constexpr double kShortestBar = 160, kTallestBar = 300, kBottomMargin = 60;
constexpr int kBarSlices = 60;
constexpr double kPointRadius = 5;
constexpr double kNoteStep = 16;
constexpr std::size_t kTitleName = 40;
constexpr double kLargestExaggeration = 1e12;

bool finite(double v) {
  return std::isfinite(v);
}

std::string title(const SectionPictureInput& in) {
  std::string t =
      in.name.empty() ? std::string("Cross-section") : "Section " + file_text(in.name, kTitleName);
  return t + "  Q " + three_decimals(in.Q) + "  V " + three_decimals(in.V) + "  ALFA " +
         three_decimals(in.ALFA) + "  BETA " + three_decimals(in.BETA);
}

std::string subtitle(double exaggeration) {
  std::string s = "stations across, depths down from the surface, ";
  // The exact comparison holds because section_scale leaves the factor at its initial 1 or sets it
  // to a round multiple of at least 2.
  if (exaggeration == 1) return s + "drawn to scale";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%g", exaggeration);
  return s + "depths drawn at " + buf + " times the stations' scale";
}

double bar_height(double frame_height) {
  // A frame 90 pixels tall gets a bar of 160, one of 440 a bar of 300.
  return std::clamp(frame_height, kShortestBar, kTallestBar);
}

void colour_bar(SvgWriter& svg, const ColourScale& scale, double height) {
  const Axis& a = scale.axis();
  const double slice = height / kBarSlices;
  svg.open_group(" class=\"colour-bar\" stroke=\"none\"");
  for (int k = 0; k < kBarSlices; ++k) {
    // The colour is taken at the middle of the slice: on an axis from 0 to 3 the lowest of the 60
    // slices shows 0.025 and the highest 2.975.
    const double v = a.lo + (a.hi - a.lo) * (k + 0.5) / kBarSlices;
    // From the bottom up; each slice a little taller, so no seam shows between them.
    svg.rect({kBarX, kBarTop + height - (k + 1) * slice}, kBarWidth, slice + 0.5,
             " fill=\"" + scale.colour(v) + "\"");
  }
  svg.close_group();
  // Drawn after the slices: its stroke, one pixel wide and centred on the edge, covers the half
  // pixel by which the lowest slice runs past the bar's foot.
  svg.rect({kBarX, kBarTop}, kBarWidth, height, " fill=\"none\" stroke=\"#000000\"");
  svg.open_group(" font-family=\"sans-serif\" font-size=\"11\" fill=\"#000000\"");
  svg.text({kBarX + kBarWidth / 2, kBarTop - 10}, "V", " text-anchor=\"middle\"");
  for (int k = 0; k <= a.ticks(); ++k) {
    // Pixels grow downwards, so the value's share is taken off the bar's foot: on an axis from 0
    // to 2 with a height of 300, the tick 1.5 stands 75 below the top.
    const double y = kBarTop + height - (a.tick(k) - a.lo) / (a.hi - a.lo) * height;
    svg.line({kBarX + kBarWidth, y}, {kBarX + kBarWidth + 5, y}, " stroke=\"#000000\"");
    svg.text({kBarX + kBarWidth + 8, y + 4}, tick_label(a.tick(k), a.step), " class=\"v-tick\"");
  }
  svg.close_group();
}

}  // namespace

SectionScale section_scale(double across, double down, double width, double height) {
  SectionScale s;
  s.pixels = width / across;
  // Too deep at full width: 20 across by 14 down in 700 by 440 would need 35 * 14 = 490 pixels, so
  // the height sets the scale, 31.4 a unit, and the frame is about 629 wide.
  if (down * s.pixels > height) {
    s.pixels = height / down;
    return s;
  }
  // The round multiples in turn, while the next one still fits.
  for (double decade = 1; decade < kLargestExaggeration; decade *= 10) {
    for (const double m : {2.0, 5.0, 10.0}) {
      if (down * s.pixels * decade * m > height) return s;
      s.exaggeration = decade * m;
    }
  }
  return s;
}

std::string section_picture(const SectionPictureInput& in) {
  std::vector<SectionVertical> verticals;
  for (const SectionVertical& v : in.verticals) {
    if (finite(v.station) && finite(v.depth)) verticals.push_back(v);
  }
  Extent across, down, speeds;
  // The surface's 0 gives the range a value even when no vertical is left.
  down.add(0);
  for (const SectionVertical& v : verticals) {
    across.add(v.station);
    down.add(v.depth);
    for (const SectionPoint& p : v.points) {
      if (finite(p.Y) && finite(p.V)) speeds.add(p.V);
    }
  }
  // Without a usable vertical the axis still needs a station to stand around; the frame, title and
  // notes are then drawn alone.
  if (!across.any) across.add(0);
  const Axis ax = Axis::around(across.range.lo, across.range.hi);
  const Axis ay = Axis::around(0, down.range.hi);
  // The scale is chosen for the axes' whole ranges, not the measured ones, so the frame itself
  // stays within the room.
  const SectionScale scale = section_scale(ax.hi - ax.lo, ay.hi - ay.lo, kRoomWidth, kRoomHeight);
  const Pt bottom_right{kTopLeft.x + (ax.hi - ax.lo) * scale.pixels,
                        kTopLeft.y + (ay.hi - ay.lo) * scale.pixels * scale.exaggeration};
  const Chart chart(kTopLeft, bottom_right, ax, ay, true);

  const double bar = bar_height(bottom_right.y - kTopLeft.y);
  const double notes_top = std::max(bottom_right.y, kBarTop + bar) + kBottomMargin;
  SvgWriter svg(kWidth,
                static_cast<int>(notes_top + kNoteStep * static_cast<double>(in.notes.size())));
  svg.text({kWidth / 2.0, 26}, title(in),
           " class=\"title\" xml:space=\"preserve\" text-anchor=\"middle\" "
           "font-family=\"sans-serif\" font-size=\"14\"");
  svg.text({kWidth / 2.0, 46}, subtitle(scale.exaggeration),
           " text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"11\"");
  chart.draw_frame(svg, "station", "depth");

  if (!verticals.empty()) {
    // The outline goes down from the surface at the first vertical, along the bed and up again at
    // the last; SVG closes it along the surface. Its points are pixels, as the writer takes them,
    // while bed stays in the section's units for draw_curve to place.
    std::vector<Pt> water{chart.at({verticals.front().station, 0})};
    std::vector<Pt> bed;
    for (const SectionVertical& v : verticals) {
      water.push_back(chart.at({v.station, v.depth}));
      bed.push_back({v.station, v.depth});
    }
    water.push_back(chart.at({verticals.back().station, 0}));
    svg.polygon(water, " class=\"water\" fill=\"#cfe3f5\" fill-opacity=\"0.7\" stroke=\"none\"");
    // The smallest and largest station are used, not the first and last, so the sign's place is
    // reckoned from the same end whichever way the verticals run.
    const Pt left = chart.at({across.range.lo, 0}), right = chart.at({across.range.hi, 0});
    svg.line(left, right, " class=\"surface\" stroke=\"#1f77b4\" stroke-width=\"2\"");
    // The water surface's sign: a small triangle standing on its tip above the line.
    const double x = left.x + (right.x - left.x) / 5;
    svg.polygon({{x, left.y - 2}, {x - 6, left.y - 12}, {x + 6, left.y - 12}},
                " fill=\"none\" stroke=\"#1f77b4\"");
    svg.open_group(" class=\"vertical\" stroke=\"#808080\" stroke-dasharray=\"3 3\"");
    for (const SectionVertical& v : verticals)
      svg.line(chart.at({v.station, 0}), chart.at({v.station, v.depth}), "");
    svg.close_group();
    chart.draw_curve(svg, bed, {"#6b4f2a", 2, false, false, "bed"});
  }
  if (speeds.any) {
    const ColourScale colours(speeds.range.lo, speeds.range.hi);
    svg.open_group(" class=\"points\" stroke=\"#000000\" stroke-width=\"0.5\"");
    for (const SectionVertical& v : verticals) {
      for (const SectionPoint& p : v.points) {
        // The same test as for the speeds' range above, so each point drawn has its velocity
        // within the range the colours were made from.
        if (!finite(p.Y) || !finite(p.V)) continue;
        // Y is a height above the bed and the axis counts depth from the surface: at a depth of 2,
        // a point with Y 0.4 is drawn at 1.6.
        chart.draw_point(svg, {v.station, v.depth - p.Y}, kPointRadius,
                         " fill=\"" + colours.colour(p.V) + "\"");
      }
    }
    svg.close_group();
    colour_bar(svg, colours, bar);
  }
  Legend notes(kTopLeft.x, notes_top - kNoteStep / 2);
  for (const std::string& note : in.notes)
    notes.note(svg, xml_text(note));
  return svg.finish();
}

}  // namespace calc::plot
