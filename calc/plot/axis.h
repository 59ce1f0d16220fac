#pragma once
// The ranges a picture's axes span: round tick steps, and the robust choice of a range from the
// bulk of the curves drawn, so that one extreme curve is cut at the frame instead of squeezing
// all the others into a corner.

#include <string>
#include <vector>

namespace calc::plot {

struct Range {
  double lo = 0, hi = 0;
  double width() const { return hi - lo; }
};

// An axis from lo to hi, both whole multiples of the tick step, the step 1, 2 or 5 times a
// power of ten and chosen so that the range holds about five steps.
struct Axis {
  double lo = 0, hi = 1, step = 0.2;

  // The least such axis holding [least, most]; an empty or reversed range is taken as
  // [least, least + 1], and one that is not finite (or past 1E+300 in size) as [0, 1].
  static Axis around(double least, double most);
  // The number of steps from lo to hi.
  int ticks() const;
  double tick(int k) const { return lo + k * step; }
};

// A tick's label: at most six significant digits, and a plain 0 for a tick a rounding step
// away from it ("0", "0.2", "1.5", "-40", "1e+06").
std::string tick_label(double v, double step);

// The range an axis is fitted to, from the extents of the curves (each curve's least and
// greatest value along the axis): `always`, widened to hold every curve that is not extreme. A
// curve is extreme when it reaches more than twice the typical width beyond the typical range
// around `always`. The typical range runs from the median of the curves' least values to the
// median of their greatest values, taking for an even count the middle value nearer the inside
// (so that of two curves the one reaching further out is the extreme one, and one curve alone
// never is); the typical width is that of the typical range joined with `always`. So a curve of
// an ordinary size is drawn whole however it differs from the others, while the axis never
// grows past five times the typical width for the sake of a few. `always` is not empty.
Range bulk_range(const std::vector<Range>& extents, Range always);

// The extent of a curve's values, or nothing for none.
struct Extent {
  bool any = false;
  Range range;
  void add(double v);
};

}  // namespace calc::plot
