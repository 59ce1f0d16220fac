#pragma once
// The column beside a picture's frame: an entry per curve (a stretch of its line with its
// marker, then its text), the key of the line styles, and the notes on what is not drawn.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/plot/chart.h"
#include "calc/plot/svg_writer.h"

namespace calc::plot {

// The most profiles one picture draws; the legend names each, in a colour of its own.
inline constexpr std::size_t kDrawn = 12;
const char* profile_colour(std::size_t k);  // k from 0, below kDrawn

// How much of a name from a file the legend shows, and how many names a note lists.
inline constexpr std::size_t kLegendName = 24;
inline constexpr std::size_t kNamesListed = 3;

// A result as the legend shows it: three decimals ("1.583", "-0.250", "0.000"), or, below
// 0.001 and from 1E+06 up in size, three decimals in the exponent form ("4.000e-04",
// "3.403e+38"); what is not finite is "-".
std::string three_decimals(double v);

// The profiles a picture leaves out: those past the first kDrawn, and those not computed, the
// first kNamesListed of them by name (the names as read from the file).
struct LeftOut {
  std::size_t not_drawn = 0;
  std::size_t failed = 0;
  std::vector<std::string> failed_names;

  void count_failed(std::string_view name);
};

// A curve drawn beyond the frame, with how far each of its values reaches (for its note).
struct CutCurve {
  std::string name;  // as read from the file
  Range x, y;
};

class Legend {
 public:
  // The column's left edge and its first line's middle.
  Legend(double x, double y) : x_(x), y_(y) {}

  // An entry: the stretch of line in `style` (with its marker when the style has markers),
  // then `text`, escaped already.
  void entry(SvgWriter& svg, const CurveStyle& style, std::string_view text);
  // The key of the edge mark, then a line for each of the first kNamesListed curves cut,
  // naming the values they reach beside the axes' own (x_name, y_name: "V/VM", "Y/H").
  void cut_notes(SvgWriter& svg, const std::vector<CutCurve>& cut, Range x_axis, Range y_axis,
                 std::string_view x_name, std::string_view y_name);
  // The lines on the profiles left out, or on there being none to draw.
  void left_out_notes(SvgWriter& svg, const LeftOut& left_out, std::size_t drawn);
  // A line of the notes (class "note"), escaped already.
  void note(SvgWriter& svg, std::string_view text);
  void skip(double pixels) { y_ += pixels; }

 private:
  // Notes of `lines` (escaped already) standing in by `indent`, then "and K more." for the
  // rest of the `of` they stand for.
  void listed(SvgWriter& svg, const std::vector<std::string>& lines, std::size_t of, double indent);

  double x_, y_;
};

// The notes' lines on the counts, which come before the names of the profiles not computed.
std::vector<std::string> left_out_lines(const LeftOut& left_out, std::size_t drawn);

}  // namespace calc::plot
