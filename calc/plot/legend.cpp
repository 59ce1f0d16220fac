/*
 * Writes the legend column from top to bottom. The Legend's y_ is the middle of the next free
 * line, and each method that writes a line moves it down, so the order of calls is the order on
 * the page. Names from files pass through file_text here, while the texts given to entry and note
 * must come escaped already. The counts and the short lists of names are kept apart, so that a
 * list can end by saying how many it leaves out.
 */
#include "calc/plot/legend.h"

#include <cmath>
#include <cstdio>

namespace calc::plot {

namespace {

// One colour for each k below kDrawn. If kDrawn is raised, add as many colours here: entries not
// given would be null pointers.
constexpr const char* kColours[kDrawn] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                          "#9467bd", "#8c564b", "#e377c2", "#17becf",
                                          "#bcbd22", "#7f7f7f", "#000080", "#800000"};
constexpr double kEntryStep = 20, kNoteStep = 16;
// A note's name lines stand in from its first line; an entry's text from its line and marker.
constexpr double kNameIndent = 12, kKeyText = 30;
// Spaces kept as written: the gaps between a legend's values are two spaces wide.
constexpr const char* kTextAttributes =
    " xml:space=\"preserve\" stroke=\"none\" fill=\"#000000\" font-family=\"sans-serif\" "
    "font-size=\"11\"";

std::string range_text(std::string_view name, Range r) {
  return std::string(name) + " " + three_decimals(r.lo) + " to " + three_decimals(r.hi);
}

}  // namespace

const char* profile_colour(std::size_t k) {
  return kColours[k];
}

std::string three_decimals(double v) {
  if (!std::isfinite(v)) return "-";
  if (v == 0) v = 0;  // no "-0.000"
  const double size = std::fabs(v);
  char buf[64];
  // Fixed decimals would show 0.0004 as "0.000", so small sizes take the exponent form; zero is
  // excepted and stays "0.000".
  std::snprintf(buf, sizeof buf, size != 0 && (size < 0.001 || size >= 1e6) ? "%.3e" : "%.3f", v);
  return buf;
}

void LeftOut::count_failed(std::string_view name) {
  // Counted even when the name is not kept: after 5 failures there are 3 names, and the notes end
  // with "and 2 more."
  ++failed;
  if (failed_names.size() < kNamesListed) failed_names.emplace_back(name);
}

std::vector<std::string> left_out_lines(const LeftOut& left_out, std::size_t drawn) {
  std::vector<std::string> lines;
  if (drawn == 0) lines.push_back("No profile was computed.");
  if (left_out.not_drawn > 0) {
    lines.push_back("The first " + std::to_string(kDrawn) + " profiles are drawn, " +
                    std::to_string(left_out.not_drawn) +
                    (left_out.not_drawn == 1 ? " more is not." : " more are not."));
  }
  if (left_out.failed > 0) {
    // These lines end in a colon because left_out_notes lists the names right after them, so this
    // one must stay last.
    lines.push_back(left_out.failed == 1
                        ? std::string("1 profile was not computed:")
                        : std::to_string(left_out.failed) + " profiles were not computed:");
  }
  return lines;
}

void Legend::entry(SvgWriter& svg, const CurveStyle& style, std::string_view text) {
  svg.open_group(" class=\"legend\" stroke=\"" + style.colour + "\" fill=\"" + style.colour + "\"");
  std::string line = " stroke-width=\"" + px_number(style.width) + "\"";
  if (style.dashed) line += " stroke-dasharray=\"6 4\"";
  svg.line({x_, y_}, {x_ + 24, y_}, line);
  if (style.markers) svg.circle({x_ + 12, y_}, kMarkerRadius, " stroke=\"none\"");
  svg.text({x_ + kKeyText, y_ + 4}, text, kTextAttributes);
  svg.close_group();
  y_ += kEntryStep;
}

void Legend::cut_notes(SvgWriter& svg, const std::vector<CutCurve>& cut, Range x_axis, Range y_axis,
                       std::string_view x_name, std::string_view y_name) {
  if (cut.empty()) return;
  // The triangle reaches back 10 pixels from its tip, from x_ + 7 to x_ + 17, so its middle is at
  // x_ + 12, under the entries' markers.
  svg.polygon(mark_triangle({x_ + 17, y_}, Side::kRight),
              " class=\"legend\" fill=\"#000000\" stroke=\"none\"");
  svg.text({x_ + kKeyText, y_ + 4}, "beyond the frame, marked at its edge:", kTextAttributes);
  y_ += kNoteStep;
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < cut.size() && k < kNamesListed; ++k) {
    std::string text = file_text(cut[k].name, kLegendName) + ":";
    // Only an axis the curve goes past is named: one reaching too far in x alone gets no y range.
    if (cut[k].x.lo < x_axis.lo || cut[k].x.hi > x_axis.hi)
      text += " " + range_text(x_name, cut[k].x);
    if (cut[k].y.lo < y_axis.lo || cut[k].y.hi > y_axis.hi)
      text += " " + range_text(y_name, cut[k].y);
    lines.push_back(text);
  }
  // The full count goes along with the shortened list, for the "more" line.
  listed(svg, lines, cut.size(), kKeyText);
  y_ += kNoteStep / 2;
}

void Legend::left_out_notes(SvgWriter& svg, const LeftOut& left_out, std::size_t drawn) {
  for (const std::string& line : left_out_lines(left_out, drawn))
    note(svg, line);
  std::vector<std::string> names;
  for (const std::string& name : left_out.failed_names)
    names.push_back(file_text(name, kLegendName));
  listed(svg, names, left_out.failed, kNameIndent);
}

void Legend::listed(SvgWriter& svg, const std::vector<std::string>& lines, std::size_t of,
                    double indent) {
  // x_ is moved only for these lines and put back below, so that later entries start at the
  // column's edge again.
  x_ += indent;
  for (const std::string& line : lines)
    note(svg, line);
  // The test also keeps the unsigned subtraction from wrapping round.
  if (of > lines.size()) note(svg, "and " + std::to_string(of - lines.size()) + " more.");
  x_ -= indent;
}

void Legend::note(SvgWriter& svg, std::string_view text) {
  svg.text({x_, y_ + 4}, text, std::string(" class=\"note\"") + kTextAttributes);
  y_ += kNoteStep;
}

}  // namespace calc::plot
