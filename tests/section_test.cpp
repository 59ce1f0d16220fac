// A gauging's verticals turned into the section's Q, V, ALFA and BETA by the mid-section rule:
// analytic sections, the faults and notes, and random sections against the long double model
// of tests/support/zones_model.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calc/section/section.h"
#include "calc/zones/extrapolation.h"
#include "tests/support/section_model.h"

namespace calc::section {
namespace {

using zones::Bottom;
using zones::Methods;
using zones::Top;

// Rows numbered from line 2 (line 1 is the header), in the order given.
class Gauging {
 public:
  // A vertical at station x of depth d with points at heights ys (from the bed) and vs.
  Gauging& vertical(double x, double d, const std::vector<double>& ys,
                    const std::vector<double>& vs) {
    for (std::size_t i = 0; i < ys.size(); ++i)
      add({0, x, d, ys[i], false, true, vs[i]});
    return *this;
  }
  // A water's edge: depth 0, one row with an empty V.
  Gauging& edge(double x) { return add({0, x, 0, 0, false, false, 0}); }
  Gauging& add(Row row) {
    row.line = static_cast<long>(rows.size()) + 2;
    rows.push_back(row);
    return *this;
  }
  SectionResult result(SectionOptions options = {}) const {
    SectionBuilder builder(options);
    for (const Row& row : rows)
      builder.add_row(row);
    return builder.finish();
  }
  std::vector<Row> rows;
};

// The profile of every vertical below, at five heights of the depth H (shares of it).
const std::vector<double> kShares = {0.05, 0.2, 0.4, 0.6, 0.85};
double law(double share) {
  return std::pow(share, 1.0 / 6) * (1 + 0.3 * share * (1 - share));
}

std::vector<double> heights(double d) {
  std::vector<double> ys;
  for (const double s : kShares)
    ys.push_back(s * d);
  return ys;
}
std::vector<double> speeds(double scale) {
  std::vector<double> vs;
  for (const double s : kShares)
    vs.push_back(scale * law(s));
  return vs;
}

zones::Extrapolation profile_alone(double d, double scale) {
  std::vector<zones::Point> points;
  for (const double s : kShares)
    points.push_back({s * d, scale * law(s)});
  return zones::extrapolate(points, {d, 1, 0}, {}, {});
}

TEST(SectionAnalytic, OneProfileAcrossARectangle) {
  Gauging g;
  const double H = 1.5;
  const std::vector<double> stations = {0,   0.7, 1.5, 2.1, 3.0, 3.8, 4.4,
                                        5.3, 6.1, 6.9, 7.6, 8.4, 9};
  for (const double x : stations)
    g.vertical(x, H, heights(H), speeds(0.8));
  const SectionResult r = g.result();
  ASSERT_EQ(r.fault, "");
  const zones::Extrapolation p = profile_alone(H, 0.8);
  EXPECT_EQ(r.verticals, 13u);
  EXPECT_EQ(r.points, 65u);
  EXPECT_DOUBLE_EQ(r.width, 9);
  EXPECT_NEAR(r.area / (9 * H), 1, 1e-14);
  EXPECT_NEAR(r.Q / (9 * p.full.Q), 1, 1e-13);
  EXPECT_NEAR(r.V / p.full.VM, 1, 1e-13);
  EXPECT_NEAR(r.ALFA / p.full.ALFA, 1, 1e-13);
  EXPECT_NEAR(r.BETA / p.full.BETA, 1, 1e-13);
  EXPECT_NEAR(r.ALFA_across, 1, 1e-13);
  // The panels: w / W of Q each, the widest (1.7 / 2 of 9 wide) the largest.
  EXPECT_NEAR(r.max_panel_share, 0.85 / 9, 1e-13);
  ASSERT_TRUE(r.spread);
  EXPECT_NEAR(r.spread->u_Q / (9 * H), p.spread->u_VM, 1e-13);
  EXPECT_NEAR(r.spread->u_ALFA, p.spread->u_ALFA, 1e-13);
  EXPECT_NEAR(r.spread->u_BETA, p.spread->u_BETA, 1e-13);
  EXPECT_EQ(r.notes, "");
}

// v(x) = 1 - (2x/W - 1)^2 across a rectangle, 21 equally spaced verticals with walls at both
// ends: ALFA_across is the law's 54/35 to the mid-section rule's error, and ALFA the product of
// the two shares.
TEST(SectionAnalytic, ParabolaAcrossARectangle) {
  Gauging g;
  const double W = 12, H = 2;
  for (int i = 0; i <= 20; ++i) {
    const double x = W * i / 20, s = 1 - (2 * x / W - 1) * (2 * x / W - 1);
    g.vertical(x, H, heights(H), speeds(s));
  }
  const SectionResult r = g.result();
  ASSERT_EQ(r.fault, "");
  EXPECT_NEAR(r.ALFA_across / (54.0 / 35), 1, 0.01);
  const zones::Extrapolation p = profile_alone(H, 1);
  EXPECT_NEAR(r.ALFA / (r.ALFA_across * p.full.ALFA), 1, 1e-12);
  EXPECT_GT(r.ALFA_across, 1.5);
}

// A triangle whose depth falls to water's edges at both ends, the mean velocity growing as
// depth^(2/3) and every vertical the same profile in shares of its depth: ALFA_across is the
// law's 32/27.
TEST(SectionAnalytic, Triangle) {
  Gauging g;
  const double W = 30, D = 3;
  for (int i = 0; i <= 20; ++i) {
    const double x = W * i / 20, d = D * (1 - std::fabs(2 * x / W - 1));
    if (d == 0) {
      g.edge(x);
    } else {
      g.vertical(x, d, heights(d), speeds(std::pow(d, 2.0 / 3)));
    }
  }
  const SectionResult r = g.result();
  ASSERT_EQ(r.fault, "");
  EXPECT_EQ(r.verticals, 21u);
  EXPECT_EQ(r.points, 95u);
  EXPECT_NEAR(r.area / (W * D / 2), 1, 1e-14);
  EXPECT_NEAR(r.ALFA_across / (32.0 / 27), 1, 0.01);
  const zones::Extrapolation p = profile_alone(1, 1);
  EXPECT_NEAR(r.ALFA / (r.ALFA_across * p.full.ALFA), 1, 1e-12);
}

// Points given as depths below the surface, from the surface down, in stations that fall: the
// same section as heights from the bed up in rising stations.
TEST(SectionInput, DepthsFromTheSurfaceAndFallingStations) {
  Gauging up, down;
  const std::vector<double> stations = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
  for (const double x : stations) {
    const double d = 1 + x / 8;  // 1 to 3.5 by steps of 1/4: Y = d - D is exact
    up.vertical(x, d, {0.25, 0.5, 0.75}, {0.5 + x / 40, 0.6 + x / 40, 0.65 + x / 40});
  }
  for (auto x = stations.rbegin(); x != stations.rend(); ++x) {
    const double d = 1 + *x / 8;
    for (const double y : {0.75, 0.5, 0.25}) {
      const double v = (y == 0.25 ? 0.5 : y == 0.5 ? 0.6 : 0.65) + *x / 40;
      down.add({0, *x, d, d - y, true, true, v});
    }
  }
  for (const SectionOptions& options :
       {SectionOptions{}, SectionOptions{{Top::kThreePoint, Bottom::kNoSlip}, {true}}}) {
    const SectionResult a = up.result(options), b = down.result(options);
    ASSERT_EQ(a.fault, "");
    ASSERT_EQ(b.fault, "");
    EXPECT_EQ(a.points, b.points);
    // The same verticals, summed in the other order.
    EXPECT_NEAR(a.Q / b.Q, 1, 1e-14);
    EXPECT_NEAR(a.ALFA / b.ALFA, 1, 1e-14);
    EXPECT_NEAR(a.BETA / b.BETA, 1, 1e-14);
    EXPECT_NEAR(a.ALFA_across / b.ALFA_across, 1, 1e-14);
    EXPECT_NEAR(a.spread->u_ALFA, b.spread->u_ALFA, 1e-14);
  }
}

TEST(SectionFaults, NameTheLineAndTheCause) {
  const auto good = [](Gauging& g, double x) -> Gauging& {
    return g.vertical(x, 1, {0.2, 0.6}, {0.5, 0.6});
  };
  const struct {
    const char* what;
    std::vector<Row> extra;  // after two good verticals at 0 and 1 (lines 2 to 5)
    const char* fault;
  } cases[] = {
      {"repeated station",
       {{0, 2, 1, 0.5, false, true, 1}, {0, 1, 1, 0.5, false, true, 1}},
       "line 7: station repeated out of its run, first at line 4"},
      {"step back", {{0, 0.5, 1, 0.5, false, true, 1}}, "line 6: station out of order"},
      {"depth changes",
       {{0, 2, 1, 0.2, false, true, 1}, {0, 2, 1.2, 0.5, false, true, 1}},
       "line 7: the depth changes inside the vertical"},
      {"D above the depth", {{0, 2, 1, 1.5, true, true, 1}}, "line 6: D is greater than the depth"},
      {"D below zero", {{0, 2, 1, -0.1, true, true, 1}}, "line 6: D is below zero"},
      {"Y above the depth",
       {{0, 2, 1, 1.1, false, true, 1}},
       "line 6: Y is greater than the depth"},
      {"Y below zero", {{0, 2, 1, -0.1, false, true, 1}}, "line 6: Y is below zero"},
      {"negative depth", {{0, 2, -1, 0.5, false, true, 1}}, "line 6: the depth is below zero"},
      {"not finite",
       {{0, 2, 1, 0.5, false, true, INFINITY}},
       "line 6: a value is not a finite number"},
      {"velocity at an edge",
       {{0, 2, 0, 0, false, true, 0.3}},
       "line 6: a velocity at a water's edge (depth 0)"},
      {"no velocity",
       {{0, 2, 1, 0.5, false, false, 0}},
       "line 6: no velocity at a vertical of depth above zero"},
      {"one height",
       {{0, 2, 1, 0.5, false, true, 1}, {0, 2, 1, 0.5, false, true, 1.1}},
       "line 7: two points at one height"},
      {"out of height order",
       {{0, 2, 1, 0.2, false, true, 1},
        {0, 2, 1, 0.5, false, true, 1},
        {0, 2, 1, 0.3, false, true, 1}},
       "line 8: the points are not in order of height"},
      {"only at the bed", {{0, 2, 1, 1, true, true, 1}}, "line 6: no point above the bed"},
  };
  for (const auto& c : cases) {
    Gauging g;
    good(good(g, 0), 1);
    for (const Row& row : c.extra)
      g.add(row);
    good(g, 3);  // rows after a fault are passed over
    EXPECT_EQ(g.result().fault, c.fault) << c.what;
  }

  EXPECT_EQ(Gauging().result().fault, "the section has no vertical");
  Gauging one;
  good(one, 4);
  const SectionResult lone = one.result();
  EXPECT_EQ(lone.fault, "line 2: a section of one vertical");
  EXPECT_EQ(lone.verticals, 1u);
  Gauging dry;
  dry.edge(0).edge(1).edge(2);
  EXPECT_EQ(dry.result().fault, "line 2: the section holds no water");
  Gauging still;
  still.vertical(0, 1, {0.5}, {0}).vertical(1, 1, {0.5}, {0});
  EXPECT_EQ(still.result().fault, "line 2: the discharge is zero");
  // A water's edge may also give V as 0.
  Gauging edges;
  edges.add({0, 0, 0, 0, false, true, 0});
  good(edges, 1).edge(2);
  EXPECT_EQ(edges.result().fault, "");
}

// Among many verticals, either way: a station met before is named with its first line, any
// other step back is out of order.
TEST(SectionFaults, RepeatsAmongManyVerticals) {
  for (const double direction : {1.0, -1.0}) {
    SCOPED_TRACE(direction);
    const auto section = [&](double last) {
      Gauging g;
      for (int i = 0; i < 200; ++i)
        g.vertical(direction * i, 1, {0.5}, {1});
      return g.vertical(last, 1, {0.5}, {1}).result().fault;
    };
    EXPECT_EQ(section(direction * 50),
              "line 202: station repeated out of its run, first at line 52");
    EXPECT_EQ(section(direction * 0), "line 202: station repeated out of its run, first at line 2");
    EXPECT_EQ(section(direction * 50.5), "line 202: station out of order");
    EXPECT_EQ(section(direction * 200), "");
  }
}

// A row the reader could not take: the rows before it are checked first.
TEST(SectionFaults, TheReadersFaultAfterTheRowsBeforeIt) {
  const RowFault unread{0, "line 9, column 5: V \"x\" is not a number"};
  for (const bool depth_changes : {false, true}) {
    Gauging g;
    g.vertical(0, 1, {0.2, 0.6}, {0.5, 0.6}).add({0, 1, 1, 0.2, false, true, 0.5});
    g.add({0, 1, depth_changes ? 1.5 : 1, 0.6, false, true, 0.6});
    SectionBuilder builder({});
    for (const Row& row : g.rows)
      builder.add_row(row);
    EXPECT_FALSE(builder.failed());
    builder.fail(unread);
    EXPECT_TRUE(builder.failed());
    builder.add_row({10, 2, 1, 0.5, false, true, 1});
    EXPECT_EQ(builder.finish().fault,
              depth_changes ? "line 5: the depth changes inside the vertical" : unread.text());
  }
}

TEST(SectionNotes, WhatAGaugingIsShortOf) {
  // Twelve even verticals of four points each, one below a fifth of the depth: nothing to say.
  Gauging fine;
  for (int i = 0; i < 12; ++i)
    fine.vertical(i, 2, {0.3, 0.8, 1.2, 1.6}, {0.5, 0.6, 0.65, 0.7});
  const SectionResult r = fine.result({{Top::kThreePoint, Bottom::kNoSlip}, {true}});
  ASSERT_EQ(r.fault, "");
  EXPECT_EQ(r.notes, "");

  // Five verticals: one measured at 0.6 of the depth only (the 0.6-depth method: a point below
  // half the depth, no note), one at 0.2 of it only, one flowing back, and one with nothing in
  // the lowest fifth.
  Gauging few;
  few.edge(0)
      .vertical(1, 2, {0.8}, {0.5})                             // line 3
      .vertical(2, 2, {1.6}, {0.6})                             // line 4
      .vertical(3, 2, {0.4, 1.0, 1.6}, {-0.05, -0.06, -0.065})  // lines 5 to 7
      .vertical(4, 2, {0.6, 1.6}, {0.5, 0.6});                  // lines 8 and 9
  const SectionResult f = few.result();
  ASSERT_EQ(f.fault, "");
  EXPECT_EQ(f.notes,
            "fewer than 10 verticals; "
            "a panel carries more than 10 % of Q (3 verticals, the first at line 3); "
            "no point below half the depth (1 vertical, at line 4); "
            "negative discharge (1 vertical, at line 5); "
            "a velocity is negative (1 vertical, at line 5); "
            "fewer than three points above the bed: the exponent 1/6 taken instead of a fit "
            "(3 verticals, the first at line 3); "
            "fewer than four points: the constant top taken instead of 3-point "
            "(2 verticals, the first at line 5); "
            "no point in the lowest fifth of the depth: the no-slip bottom fitted to the lowest "
            "point (1 vertical, at line 8)");
  EXPECT_GT(f.max_panel_share, 0.1);
}

// Rows over the whole range of a single, either sign: a fault or finite numbers, never NaN or
// infinity.
TEST(SectionFaults, NeverANumberThatIsNotFinite) {
  std::mt19937_64 rng(1000);
  std::uniform_real_distribution<double> exponent(-40, 38), unit(0, 1);
  const auto magnitude = [&] { return static_cast<float>(std::pow(10.0, exponent(rng))); };
  int computed = 0;
  for (int k = 0; k < 2000; ++k) {
    SectionBuilder builder(SectionOptions{{Top::kThreePoint, Bottom::kNoSlip}, {true}});
    float x = 0;
    const int verticals = 2 + static_cast<int>(unit(rng) * 5);
    for (int i = 0; i < verticals; ++i) {
      x = std::max(x + magnitude(), std::nextafter(x, INFINITY));
      const float d = unit(rng) < 0.1 ? 0.0f : magnitude();
      const int points = 1 + static_cast<int>(unit(rng) * 4);
      const bool from_surface = unit(rng) < 0.5;
      for (int j = 0; j < points; ++j)
        builder.add_row({i + 2L, x, d, static_cast<float>(d * (points - j) / (points + 1.0)),
                         from_surface, d > 0, (unit(rng) < 0.2 ? -1 : 1) * magnitude()});
    }
    const SectionResult r = builder.finish();
    if (!r.fault.empty()) continue;
    ++computed;
    for (const double v :
         {r.width, r.area, r.Q, r.V, r.ALFA, r.BETA, r.ALFA_across, r.max_panel_share})
      ASSERT_TRUE(std::isfinite(v)) << k;
    if (r.spread) {
      for (const double v : {r.spread->u_Q, r.spread->u_ALFA, r.spread->u_BETA})
        ASSERT_TRUE(std::isfinite(v)) << k;
    }
  }
  EXPECT_GT(computed, 500);
}

// ---- Random sections against the model -------------------------------------------------------

TEST(SectionModel, RandomSections) {
  std::mt19937_64 rng(748);
  for (int k = 0; k < zones_model::kRandomCases; ++k) {
    const section_model::RandomSection s = section_model::random_section(rng);
    SCOPED_TRACE("section " + std::to_string(k));
    SectionBuilder builder(s.options);
    for (const Row& row : s.rows)
      builder.add_row(row);
    ASSERT_TRUE(section_model::agrees(builder.finish(), s.rows, s.options));
  }
}

}  // namespace
}  // namespace calc::section
