// The pictures' geometry: round axes, the robust choice of their ranges, curves cut to the
// frame with their edge marks, and the frame's mapping from values to pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "calc/plot/axis.h"
#include "calc/plot/chart.h"
#include "calc/plot/clipping.h"

namespace calc::plot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PlotAxis, RoundStepsAroundTheRange) {
  struct Case {
    double least, most;
    double lo, hi, step;
  } cases[] = {
      // A fifth of the range, 0.2, is a step itself.
      {0, 1, 0, 1, 0.2},
      // 0.26 rounds up to 0.5 (1 and 2 tenths are too small), the ends out to whole steps.
      {0, 1.3, 0, 1.5, 0.5},
      {-310.595, 336.478, -400, 400, 200},
      // A range a rounding hair past a tick ends at the tick.
      {0.2 * 3, 1.0000000000001, 0.6, 1, 0.1},
      // Empty and reversed: [least, least + 1].
      {0.6, 0.6, 0.6, 1.6, 0.2},
      {5, 2, 5, 6, 0.2},
      // Nothing finite, or past any picture's reach: [0, 1].
      {kNaN, 1, 0, 1, 0.2},
      {-kInf, 0, 0, 1, 0.2},
      {-1e308, 1e308, 0, 1, 0.2},
      // A range too thin beside its values for a step to divide it is taken from zero.
      {1e20, 1e20, 0, 1e20, 2e19},
      {-3e-7, -1e-7, -3e-7, -1e-7, 5e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.least << " to " << c.most);
    const Axis a = Axis::around(c.least, c.most);
    EXPECT_NEAR(a.step, c.step, c.step * 1e-12);
    EXPECT_NEAR(a.lo, c.lo, c.step * 1e-9);
    EXPECT_NEAR(a.hi, c.hi, c.step * 1e-9);
    EXPECT_EQ(a.ticks(), static_cast<int>((c.hi - c.lo) / c.step + 0.5));
  }
}

TEST(PlotAxis, TickLabels) {
  EXPECT_EQ(tick_label(0.2 * 3, 0.2), "0.6");
  EXPECT_EQ(tick_label(-400, 200), "-400");
  // A tick at zero but for rounding (0.1 + 0.2 - 0.3) is a plain 0.
  EXPECT_EQ(tick_label(0.1 + 0.2 - 0.3, 0.1), "0");
  EXPECT_EQ(tick_label(2e6, 1e6), "2e+06");
}

TEST(PlotAxis, BulkRangeLeavesOutTheExtreme) {
  const Range unit{0, 1};
  struct Case {
    const char* what;
    std::vector<Range> extents;
    Range always, fitted;
  } cases[] = {
      {"no curve", {}, unit, unit},
      {"one curve alone is never extreme", {{-300, 300}}, unit, {-300, 300}},
      // Of two, the inner medians are the narrower curve's: the typical range [0, 1.3] with
      // `always`, its width 1.3, the limits 2.6 beyond it.
      {"two, one far out", {{0.6, 1.3}, {-300, 336}}, unit, {0, 1.3}},
      {"two of ordinary sizes", {{0.6, 1.3}, {0.2, 2.9}}, unit, {0, 2.9}},
      {"reverse flow is ordinary", {{0.8, 1.7}, {-0.5, 1.6}, {0.7, 1.5}}, unit, {-0.5, 1.7}},
      // Typical [0, 1], limits [-2, 3]: a curve reaching 3 is held, one past it is not.
      {"at the limit", {{0, 1}, {0, 3}, {0.1, 0.9}}, unit, {0, 3}},
      {"past the limit", {{0, 1}, {0, 3.01}, {0.1, 0.9}}, unit, unit},
      {"heights a hundred times the depth", {{0.05, 0.95}, {0.1, 100}, {0, 0.9}}, unit, unit},
      // Medians: one curve far below moves the typical range by no more than one place.
      {"an outlier below",
       {{0.9, 1.2}, {0.8, 1.3}, {-40, 1.1}, {0.7, 1.25}},
       {0, 7.0 / 6},
       {0, 1.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Range r = bulk_range(c.extents, c.always);
    EXPECT_DOUBLE_EQ(r.lo, c.fitted.lo);
    EXPECT_DOUBLE_EQ(r.hi, c.fitted.hi);
  }
}

void expect_points(const std::vector<Pt>& got, const std::vector<Pt>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].x, want[k].x, 1e-12) << "point " << k;
    EXPECT_NEAR(got[k].y, want[k].y, 1e-12) << "point " << k;
  }
}

TEST(PlotClipping, CurvesCutToTheFrame) {
  struct Mark {
    Pt at;
    Side side;
  };
  struct Case {
    const char* what;
    std::vector<Pt> curve;
    std::vector<std::vector<Pt>> pieces;
    std::vector<Pt> inside;
    std::vector<Mark> marks;
  } cases[] = {
      {"inside",
       {{0, 0}, {0.5, 0.5}, {1, 1}},
       {{{0, 0}, {0.5, 0.5}, {1, 1}}},
       {{0, 0}, {0.5, 0.5}, {1, 1}},
       {}},
      // Out through the right edge and back: two pieces, the edge met a fifth of the way
      // along each segment (0.5 of 2.5 across), at y = 0.1 + 0.4 / 5 and 0.9 - 0.4 / 5.
      {"out and back",
       {{0.5, 0.1}, {3, 0.5}, {0.5, 0.9}},
       {{{0.5, 0.1}, {1, 0.18}}, {{1, 0.82}, {0.5, 0.9}}},
       {{0.5, 0.1}, {0.5, 0.9}},
       {{{1, 0.5}, Side::kRight}}},
      {"through from beyond both sides",
       {{-1, 0.5}, {2, 0.5}},
       {{{0, 0.5}, {1, 0.5}}},
       {},
       {{{0, 0.5}, Side::kLeft}, {{1, 0.5}, Side::kRight}}},
      // Past a corner, at the corner, through the edge it is further beyond (a tie: across).
      {"beyond, never crossing",
       {{2, 2}, {3, 5}, {0.5, -3}},
       {},
       {},
       {{{1, 1}, Side::kRight}, {{1, 1}, Side::kAbove}, {{0.5, 0}, Side::kBelow}}},
      {"a point that is not finite is left out",
       {{0.2, 0.2}, {kNaN, 0.5}, {0.4, 0.4}, {kInf, 0}},
       {{{0.2, 0.2}, {0.4, 0.4}}},
       {{0.2, 0.2}, {0.4, 0.4}},
       {}},
      {"one point", {{0.3, 0.3}}, {}, {{0.3, 0.3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ClippedCurve got = clip_curve(c.curve, Box{0, 1, 0, 1});
    ASSERT_EQ(got.pieces.size(), c.pieces.size());
    for (std::size_t k = 0; k < got.pieces.size(); ++k)
      expect_points(got.pieces[k], c.pieces[k]);
    expect_points(got.inside, c.inside);
    ASSERT_EQ(got.marks.size(), c.marks.size());
    for (std::size_t k = 0; k < got.marks.size(); ++k) {
      expect_points({got.marks[k].at}, {c.marks[k].at});
      EXPECT_EQ(got.marks[k].side, c.marks[k].side) << "mark " << k;
    }
    EXPECT_EQ(got.cut(), !c.marks.empty());
  }
}

TEST(PlotChart, ValuesToPixels) {
  const Axis x{0, 2, 0.5}, y{0, 1, 0.2};
  const Chart up({80, 50}, {520, 530}, x, y), down({80, 50}, {520, 530}, x, y, true);
  struct Case {
    Pt value, up, down;
  } cases[] = {
      {{0, 0}, {80, 530}, {80, 50}},
      {{2, 1}, {520, 50}, {520, 530}},
      {{1, 0.25}, {300, 410}, {300, 170}},
  };
  for (const Case& c : cases) {
    expect_points({up.at(c.value)}, {c.up});
    expect_points({down.at(c.value)}, {c.down});
  }
  // A value on the axis's end but for rounding is inside the frame.
  EXPECT_TRUE(up.box().holds({2 + 1e-12, 0.2 * 3}));
  EXPECT_FALSE(up.box().holds({2.001, 0.5}));
}

TEST(PlotChart, EdgeMarksPointOutFromInsideTheFrame) {
  const Pt tip{100, 100};
  struct Case {
    Side side;
    double dx, dy;  // the way out
  } cases[] = {
      {Side::kLeft, -1, 0}, {Side::kRight, 1, 0}, {Side::kBelow, 0, 1}, {Side::kAbove, 0, -1}};
  for (const Case& c : cases) {
    const std::vector<Pt> t = mark_triangle(tip, c.side);
    ASSERT_EQ(t.size(), 3u);
    expect_points({t[0]}, {tip});
    for (const Pt& corner : {t[1], t[2]}) {
      // Each base corner kMarkLength back inside, kMarkHalfWidth to one side.
      EXPECT_DOUBLE_EQ((corner.x - tip.x) * c.dx + (corner.y - tip.y) * c.dy, -kMarkLength);
      EXPECT_DOUBLE_EQ(std::abs((corner.x - tip.x) * c.dy - (corner.y - tip.y) * c.dx),
                       kMarkHalfWidth);
    }
  }
}

}  // namespace
}  // namespace calc::plot
