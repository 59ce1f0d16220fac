// The unmeasured zones of one profile: the option texts, the reasons and notes, analytic profiles
// against their closed forms, the fit, and the whole definitions against the long double model of
// tests/support/zones_model.h on random profiles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "calc/batch/profile_result.h"
#include "calc/zones/extrapolation.h"
#include "calc/zones/method_spread.h"
#include "calc/zones/zone_options.h"
#include "tests/support/zones_model.h"

namespace calc::zones {
namespace {

using LD = long double;

// Points at heights ys with velocities vs, each first rounded to a single as the batch form
// reads them.
std::vector<Point> singles(const std::vector<double>& ys, const std::vector<double>& vs) {
  std::vector<Point> points;
  for (std::size_t i = 0; i < ys.size(); ++i)
    points.push_back({static_cast<float>(ys[i]), static_cast<float>(vs[i])});
  return points;
}

// n heights in the middle of n equal layers of the depth H, and v = a y^m at each.
std::vector<Point> mid_layer_law(int n, double H, double a, double m) {
  std::vector<Point> points;
  for (int i = 0; i < n; ++i) {
    // Five layers of a depth of 1 give the heights 0.1, 0.3, 0.5, 0.7 and 0.9. No point falls on
    // the bed or the surface, so half a layer stays unmeasured at each end.
    const double y = H * (i + 0.5) / n;
    points.push_back({y, a * std::pow(y, m)});
  }
  return points;
}

// The refusals fix the order of the parsing: the text splits at its first slash, which leaves
// 'no-slip/x' as a bottom, and the top is judged before the bottom, so "/" is refused for its
// empty top. Names must match in case, and a refused name is quoted byte for byte, control
// characters included.
TEST(ZoneOptions, MethodTexts) {
  const struct {
    const char* text;
    Top top;
    Bottom bottom;
    const char* refusal;
  } cases[] = {
      {"power/power", Top::kPower, Bottom::kPower, ""},
      {"constant/no-slip", Top::kConstant, Bottom::kNoSlip, ""},
      {"3-point/no-slip", Top::kThreePoint, Bottom::kNoSlip, ""},
      {"3-point/power", Top::kThreePoint, Bottom::kPower, ""},
      {"power/no-slip", Top::kPower, Bottom::kNoSlip, ""},
      {"up/down", {}, {}, "unknown top 'up', power, constant or 3-point"},
      {"power/down", {}, {}, "unknown bottom 'down', power or no-slip"},
      {"Power/power", {}, {}, "unknown top 'Power', power, constant or 3-point"},
      {"power/no-slip/x", {}, {}, "unknown bottom 'no-slip/x', power or no-slip"},
      {"power", {}, {}, "extrapolation 'power' is not TOP/BOTTOM"},
      {"", {}, {}, "extrapolation '' is not TOP/BOTTOM"},
      {"/", {}, {}, "unknown top '', power, constant or 3-point"},
      {"\x1b[2J/power", {}, {}, "unknown top '\x1b[2J', power, constant or 3-point"},
  };
  for (const auto& c : cases) {
    const MethodsChoice choice = parse_methods(c.text);
    EXPECT_EQ(choice.refusal, c.refusal) << c.text;
    // The methods are compared just for accepted texts; the empty braces in the refused rows are
    // fillers and promise nothing about what a refused choice holds.
    if (choice.refusal.empty()) {
      EXPECT_EQ(choice.methods, (Methods{c.top, c.bottom})) << c.text;
    }
  }
  // Each of the six pairs goes through its printed names and back, so a name changed in the
  // printing functions but not in the parser fails here.
  for (const Top top : {Top::kPower, Top::kConstant, Top::kThreePoint})
    for (const Bottom bottom : {Bottom::kPower, Bottom::kNoSlip}) {
      const std::string text = std::string(top_name(top)) + "/" + std::string(bottom_name(bottom));
      EXPECT_EQ(parse_methods(text).methods, (Methods{top, bottom})) << text;
    }
}

// Accepted values are compared exactly, so the parser has to give the same double as the compiler
// does for the literal: "1.5e-1" and "15E-2" must both be the double nearest 0.15.
TEST(ZoneOptions, ExponentTexts) {
  const struct {
    const char* text;
    bool fit;
    double value;
  } taken[] = {
      {"fit", true, kDefaultExponent},
      {"0.2", false, 0.2},
      {".25", false, 0.25},
      {"1", false, 1},
      {"1.", false, 1},
      {"1.5e-1", false, 0.15},
      {"15E-2", false, 0.15},
      {"0.01", false, 0.01},
      {"0.16666666666666666", false, 1.0 / 6},
      {"1e-300", false, 1e-300},
  };
  for (const auto& c : taken) {
    const ExponentChoice choice = parse_exponent(c.text);
    EXPECT_EQ(choice.refusal, "") << c.text;
    EXPECT_EQ(choice.exponent.fit, c.fit) << c.text;
    // With "fit" the value column is not compared, since the exponent is to come from the points.
    if (!c.fit) {
      EXPECT_EQ(choice.exponent.value, c.value) << c.text;
    }
  }
  // There are two kinds of refusal. A well-formed number outside the range above 0 and up to 1
  // gets the range text, even when a double cannot hold it, as with 1e-400 and 1e400. Signs,
  // spaces, a decimal comma and trailing characters make the text no number at all, so "-0.5" is
  // refused for its form and not for its range.
  const struct {
    const char* text;
    const char* refusal;
  } refused[] = {
      {"0", "exponent '0' is not above 0 and at most 1"},
      {"2", "exponent '2' is not above 0 and at most 1"},
      {"1.0000001", "exponent '1.0000001' is not above 0 and at most 1"},
      {"1e-400", "exponent '1e-400' is not above 0 and at most 1"},
      {"1e400", "exponent '1e400' is not above 0 and at most 1"},
      {"abc", "exponent 'abc' is not a number or fit"},
      {"", "exponent '' is not a number or fit"},
      {"-0.5", "exponent '-0.5' is not a number or fit"},
      {"+0.5", "exponent '+0.5' is not a number or fit"},
      {" 0.5", "exponent ' 0.5' is not a number or fit"},
      {"0.5 ", "exponent '0.5 ' is not a number or fit"},
      {".", "exponent '.' is not a number or fit"},
      {"1e", "exponent '1e' is not a number or fit"},
      {"1/6", "exponent '1/6' is not a number or fit"},
      {"0,5", "exponent '0,5' is not a number or fit"},
      {"1d-1", "exponent '1d-1' is not a number or fit"},
      {"nan", "exponent 'nan' is not a number or fit"},
      {"Fit", "exponent 'Fit' is not a number or fit"},
      {"0.5\n", "exponent '0.5\n' is not a number or fit"},
  };
  for (const auto& c : refused)
    EXPECT_EQ(parse_exponent(c.text).refusal, c.refusal) << c.text;
}

TEST(ZoneReasons, ProfilesThatCannotBeComputed) {
  const Methods power{};
  const Exponent sixth{};
  // A point is written as height, then velocity, and a channel as depth H, bottom width B, side
  // slope Z. The width B + 2 Z y must hold at both ends of the depth: {1, -1, 1} gives -1 at the
  // bed, and {1, 1, -1} gives 1 - 2 = -1 at the surface. Two points at one height are reported as
  // kOneHeight, not as heights that do not increase.
  const struct {
    std::vector<Point> points;
    Channel channel;
    Reason reason;
    // Counted from 1 as in the message; 0 when the reason concerns the profile or channel as a
    // whole, or when the message names no point.
    std::size_t point;
    const char* text;
  } cases[] = {
      {{}, {1, 1, 0}, Reason::kNoPoints, 0, "no point"},
      {{{0.5, NAN}}, {1, 1, 0}, Reason::kNotFinite, 0, "a value is not a finite number"},
      {{{0.5, 1}}, {INFINITY, 1, 0}, Reason::kNotFinite, 0, "a value is not a finite number"},
      {{{0.5, 1}}, {0, 1, 0}, Reason::kDepthNotPositive, 0, "the depth is not above zero"},
      {{{0.5, 1}}, {-1, 1, 0}, Reason::kDepthNotPositive, 0, "the depth is not above zero"},
      {{{0.5, 1}},
       {1, -1, 1},
       Reason::kNegativeWidth,
       0,
       "the width B + 2 Z y is below zero within the depth"},
      {{{0.5, 1}},
       {1, 1, -1},
       Reason::kNegativeWidth,
       0,
       "the width B + 2 Z y is below zero within the depth"},
      {{{0.5, 1}}, {1, 0, 0}, Reason::kNoWidth, 0, "the channel has no width"},
      {{{0.2, 1}, {-0.1, 1}}, {1, 1, 0}, Reason::kBelowBed, 2, "point 2 is below the bed"},
      {{{0.2, 1}, {1.5, 1}}, {1, 1, 0}, Reason::kAboveSurface, 2, "point 2 is above the surface"},
      {{{0.4, 1}, {0.4, 2}}, {1, 1, 0}, Reason::kOneHeight, 0, "all points are at one height"},
      {{{0.2, 1}, {0.5, 1}, {0.5, 2}},
       {1, 1, 0},
       Reason::kNotIncreasing,
       3,
       "the heights do not increase at point 3"},
      {{{0.2, 1}, {0.5, 1}, {0.3, 2}},
       {1, 1, 0},
       Reason::kNotIncreasing,
       3,
       "the heights do not increase at point 3"},
      {{{0, 1}}, {1, 1, 0}, Reason::kNoPointAboveBed, 0, "no point above the bed"},
      {{{0.2, 0}, {0.6, 0}}, {1, 1, 0}, Reason::kZeroMeanVelocity, 0, "the mean velocity is zero"},
      // Reverse flow at the bed that cancels the rest, exactly or to within rounding.
      {{{0, -1}, {0.5, 0}, {1, 1}},
       {1, 1, 0},
       Reason::kZeroMeanVelocity,
       0,
       "the mean velocity is zero"},
      {{{0, -1}, {1, 1 + 1e-12}},
       {1, 1, 0},
       Reason::kZeroMeanVelocity,
       0,
       "the mean velocity is zero"},
  };
  for (const auto& c : cases) {
    const Extrapolation r = extrapolate(c.points, c.channel, power, sixth);
    // The reason and the point number are compared together, and a failed profile must carry no
    // spread either. In the last row the two velocities average 5e-13, which counts as zero beside
    // velocities of 1: dividing by such a mean would give coefficients made of rounding error.
    EXPECT_EQ(r.failure, (Failure{c.reason, c.point})) << c.text;
    EXPECT_EQ(failure_text(r.failure), c.text);
    EXPECT_FALSE(r.spread) << c.text;
  }
  // A law as steep as can be chosen through the least single height, up to the largest depth.
  const Extrapolation huge =
      extrapolate(singles({1e-45}, {3e38}), {3e38, 3e38, 0}, power, {false, 1});
  // As a single, 1e-45 becomes about 1.4e-45, so the line from the bed through the point reaches
  // about 6e121 at the surface. Its cube is beyond the largest double, about 1.8e308, although
  // every input is finite; hence kOutOfRange and not kNotFinite.
  EXPECT_EQ(huge.failure, (Failure{Reason::kOutOfRange}));
  EXPECT_EQ(failure_text(huge.failure), "a result is too large to compute");
  // Y(1) = 0 and Y(N) = H are measured ends, not faults: the zones are empty.
  const Extrapolation ends =
      extrapolate(singles({0, 0.5, 1}, {0, 1, 1.2}), {1, 1, 0}, power, sixth);
  EXPECT_FALSE(ends.failure);
  // The comparison is exact: an empty zone adds a plain zero to the integrals of v, v squared and
  // v cubed, not a small remainder of rounding.
  EXPECT_EQ(ends.integrals.bottom, (std::array<double, 3>{}));
  EXPECT_EQ(ends.integrals.top, (std::array<double, 3>{}));
}

// Whatever the profile, every method gives finite numbers or a reason: random profiles over
// the whole range of a single, either sign, with bed and surface points.
TEST(ZoneReasons, NeverANumberThatIsNotFinite) {
  std::mt19937_64 rng(2626);
  std::uniform_real_distribution<double> exponent(-40, 38), unit(0, 1);
  // Powers of ten from 1e-40 to 1e38 stay inside the range of a single, its subnormals included,
  // so a magnitude becomes neither zero nor infinite by the conversion.
  const auto magnitude = [&] { return static_cast<float>(std::pow(10.0, exponent(rng))); };
  int computed = 0;
  for (int k = 0; k < 3000; ++k) {
    const Channel channel{magnitude(), unit(rng) < 0.2 ? 0.0f : magnitude(),
                          unit(rng) < 0.5 ? 0.0f : magnitude()};
    std::vector<Point> points;
    const int n = 1 + static_cast<int>(unit(rng) * 8);
    // One height is drawn inside each of n equal layers, which keeps the heights in order without
    // sorting. Where rounding to a single still makes two of them equal, the profile ends in a
    // reason and is skipped below.
    for (int i = 0; i < n; ++i)
      points.push_back({static_cast<float>(channel.H * (i + unit(rng)) / n),
                        (unit(rng) < 0.3 ? -1 : 1) * magnitude()});
    if (unit(rng) < 0.2) points.front().Y = 0;
    for (const Top top : {Top::kPower, Top::kConstant, Top::kThreePoint})
      for (const Bottom bottom : {Bottom::kPower, Bottom::kNoSlip}) {
        const Extrapolation r = extrapolate(points, channel, {top, bottom}, {true});
        // A reason is a valid outcome for such extreme inputs, for example when B and Z are both
        // zero. The count of computed results, out of at most 18000, shows at the end that the
        // finiteness checks were really reached.
        if (r.failure) continue;
        ++computed;
        for (const double x : {r.full.VM, r.full.ALFA, r.full.BETA, r.full.Q, r.exponent})
          ASSERT_TRUE(std::isfinite(x)) << k;
        if (r.spread) {
          for (const double x : {r.spread->u_VM, r.spread->u_ALFA, r.spread->u_BETA})
            ASSERT_TRUE(std::isfinite(x)) << k;
        }
      }
  }
  EXPECT_GT(computed, 1000);
}

TEST(ZoneNotes, FallbacksAndBounds) {
  const Channel channel{1, 2, 0.5};
  const struct {
    std::vector<Point> points;
    // A note can concern a method that was not chosen: the third case asks for power at both ends
    // and still expects kThreePointFewPoints. The no-slip note depends on the lowest fifth of the
    // depth, here up to 0.2, so a lowest point at 0.3 brings it and one at 0.1 does not.
    Methods methods;
    Notes notes;
  } cases[] = {
      // Three points: no 3-point top; the top zone empty, nothing to say.
      {singles({0.1, 0.5, 0.9}, {0.7, 0.9, 1.0}),
       {Top::kThreePoint, Bottom::kPower},
       Notes{0} | Note::kThreePointFewPoints},
      {singles({0.1, 0.5, 1}, {0.7, 0.9, 1.0}), {Top::kThreePoint, Bottom::kPower}, 0},
      // Two points above the bed: no fit.
      {singles({0, 0.3, 0.8}, {0, 0.9, 1.0}),
       {Top::kPower, Bottom::kPower},
       Notes{0} | Note::kFitFewPoints | Note::kThreePointFewPoints},
      // Nothing in the lowest fifth: no-slip from the lowest point; with Y(1) = 0 no zone.
      {singles({0.3, 0.5, 0.7, 0.9}, {0.8, 0.9, 1, 1.05}),
       {Top::kPower, Bottom::kNoSlip},
       Notes{0} | Note::kNoSlipLowestPoint},
      {singles({0, 0.5, 0.7, 0.9}, {0, 0.9, 1, 1.05}), {Top::kPower, Bottom::kNoSlip}, 0},
      // Falling with height: the best exponent would be below zero.
      {singles({0.1, 0.3, 0.5, 0.7, 0.9}, {1.2, 1.1, 1.05, 1.0, 0.98}),
       {},
       Notes{0} | Note::kFitAtLeast},
      // v = y^1.5: steeper than any exponent sought.
      {singles({0.1, 0.3, 0.5, 0.7, 0.9}, {0.0316, 0.164, 0.354, 0.586, 0.854}),
       {},
       Notes{0} | Note::kFitAtMost},
      {singles({0.1, 0.3, 0.5, 0.7, 0.9}, {-0.05, 0.8, 0.9, 1, 1.05}),
       {},
       Notes{0} | Note::kNegativeVelocity},
  };
  for (const auto& c : cases) {
    // Every case asks for a fitted exponent, so the notes of the fit can appear whatever the
    // methods are. The sets are compared whole: an additional note fails the case just as a
    // missing one does.
    const Extrapolation r = extrapolate(c.points, channel, c.methods, {true});
    ASSERT_FALSE(r.failure) << failure_text(r.failure);
    EXPECT_EQ(r.notes, c.notes) << notes_text(r.notes);
  }
  const Extrapolation r = extrapolate(
      singles({0.1, 0.3, 0.5, 0.7, 0.9}, {1.2, 1.1, 1.05, 1.0, 0.98}), channel, {}, {true});
  // A fit that would go below the range ends exactly on the bound, so equality is the right
  // comparison. The text of several notes joins them with a semicolon, the note on too few points
  // before the one on the bound.
  EXPECT_EQ(r.exponent, kLeastFittedExponent);
  EXPECT_EQ(notes_text(Notes{0} | Note::kFitFewPoints | Note::kFitAtMost),
            "fewer than three points above the bed: the exponent 1/6 taken instead of a fit; "
            "the fitted exponent is the most sought, 1");
}

// v = y^m at n mid-layer heights of a rectangle and of trapezoids, against the law's closed
// forms: VM = integral of y^m b / A, and the like for ALFA and BETA.
TEST(ZoneAnalytic, PowerLawsAtMidLayerHeights) {
  // A rectangle, a trapezoid and, with B = 0, a triangle whose width is zero at the bed.
  const Channel channels[] = {{1, 2, 0}, {2.5, 3, 1.5}, {0.8, 0, 2}};
  for (const Channel& ch : channels)
    for (const double m : {1.0 / 7, 1.0 / 6, 0.3})
      for (const int n : {3, 5, 10, 20}) {
        // The integral of v^k times the width B + 2 Z y from bed to surface, for v = y^m. In the
        // first channel with m = 1/6, moment(1) = 2 / (7/6) = 1.714, and over the area 2 this
        // gives VM = 0.857.
        const auto moment = [&](int k) {
          const LD e = k * m, H = ch.H;
          return ch.B * powl(H, e + 1) / (e + 1) + 2 * ch.Z * powl(H, e + 2) / (e + 2);
        };
        const LD A = (ch.B + ch.Z * ch.H) * ch.H, VM = moment(1) / A;
        const double want[3] = {static_cast<double>(VM),
                                static_cast<double>(moment(3) / (VM * VM * VM * A)),
                                static_cast<double>(moment(2) / (VM * VM * A))};
        const std::vector<Point> points = mid_layer_law(n, ch.H, 1, m);
        const Extrapolation r = extrapolate(points, ch, {}, {false, m});
        ASSERT_FALSE(r.failure);
        const double got[3] = {r.full.VM, r.full.ALFA, r.full.BETA};
        SCOPED_TRACE("m " + std::to_string(m) + ", " + std::to_string(n) + " points, B " +
                     std::to_string(ch.B) + ", Z " + std::to_string(ch.Z));
        // The exponent handed in is the law's own, so both end zones follow the law and the
        // remaining error comes from the stretches between points. It shrinks as the points get
        // closer, which is why the fixed tolerances begin at ten points.
        if (n >= 10) {
          EXPECT_NEAR(got[0] / want[0], 1, 0.005);
          EXPECT_NEAR(got[1] / want[1], 1, 0.01);
          EXPECT_NEAR(got[2] / want[2], 1, 0.005);
        }
        // Fewer points: still far closer than the program's own rule, which counts the water
        // above and below the points as still.
        batch::ProfileInput in;
        in.rows = points.size();
        in.H = static_cast<float>(ch.H);
        in.B = static_cast<float>(ch.B);
        in.Z = static_cast<float>(ch.Z);
        // The batch input counts points from 1 and takes the velocity before the height, the
        // reverse of Point. Swapping them would still compile.
        for (std::size_t i = 0; i < points.size(); ++i)
          in.points.hold(i + 1, {static_cast<float>(points[i].V), static_cast<float>(points[i].Y)});
        const batch::ProfileResult rule = batch::compute_profile(in);
        ASSERT_EQ(rule.error, 0);
        // The error may be at most a quarter of the rule's. For the 1/6 law at ten points in a
        // rectangle, ALFA should be 1.0586: the rule gives 1.283, an error of 0.224, and the
        // extrapolation 1.0618, an error of 0.003.
        EXPECT_LT(std::fabs(got[0] - want[0]), std::fabs(rule.VM - want[0]) / 4);
        EXPECT_LT(std::fabs(got[1] - want[1]), std::fabs(rule.ALFA - want[1]) / 4);
        EXPECT_LT(std::fabs(got[2] - want[2]), std::fabs(rule.BETA - want[2]) / 4);
      }
}

// The example the documentation gives: the 1/6 law at ten and at five mid-layer heights of a
// rectangle, under the program's rule and extrapolated.
TEST(ZoneAnalytic, TheSixthPowerLawExample) {
  const double m = 1.0 / 6;
  const auto rule_of = [&](int n) {
    batch::ProfileInput in;
    in.rows = static_cast<std::size_t>(n);
    in.H = 1;
    in.B = 1;
    for (int i = 0; i < n; ++i) {
      const double y = (i + 0.5) / n;
      in.points.hold(static_cast<std::size_t>(i) + 1,
                     {static_cast<float>(std::pow(y, m)), static_cast<float>(y)});
    }
    return batch::compute_profile(in);
  };
  // With H = B = 1 the integral of y^(km) is 1 / (1 + km). For m = 1/6 this makes VM = 6/7 =
  // 0.857, ALFA = (7/6)^3 / 1.5 = 1.0586 and BETA = (7/6)^2 / (4/3) = 1.0208.
  const double VM = 1 / (1 + m), ALFA = std::pow(1 + m, 3) / (1 + 3 * m),
               BETA = std::pow(1 + m, 2) / (1 + 2 * m);
  EXPECT_NEAR(ALFA, 1.0586, 5e-5);
  EXPECT_NEAR(BETA, 1.0208, 5e-5);
  const batch::ProfileResult ten = rule_of(10), five = rule_of(5);
  EXPECT_NEAR(ten.ALFA, 1.283, 5e-4);
  EXPECT_NEAR(ten.BETA, 1.126, 5e-4);
  // The rule's mean is about 9 percent low because the water beyond the end points counts as
  // still. ALFA divides by the cube of that mean, so its error is larger and of the other sign,
  // about 21 percent high.
  EXPECT_NEAR(ten.VM / VM - 1, -0.09, 5e-3);
  EXPECT_NEAR(ten.ALFA / ALFA - 1, 0.21, 5e-3);
  EXPECT_NEAR(five.ALFA, 1.611, 5e-4);
  const Extrapolation r = extrapolate(mid_layer_law(10, 1, 1, m), {1, 1, 0}, {}, {});
  EXPECT_NEAR(r.full.VM, 0.8557, 5e-4);
  EXPECT_NEAR(r.full.ALFA, 1.0618, 5e-4);
  EXPECT_NEAR(r.full.BETA, 1.0220, 5e-4);
  ASSERT_TRUE(r.spread);
  EXPECT_LT(r.spread->u_ALFA, 1e-3);
}

// A power law's exponent comes back from its points: to 1e-9 from doubles, to 1e-6 from the
// singles a file gives; with a the law's coefficient.
TEST(ZoneFit, RecoversTheExponent) {
  for (const double m : {0.02, 0.1, 1.0 / 7, 1.0 / 6, 0.25, 0.5, 0.8, 0.99})
    for (const int n : {3, 5, 10, 20})
      for (const bool single : {false, true}) {
        std::vector<Point> points = mid_layer_law(n, 2.5, 1.7, m);
        // Rounding to singles moves each height and velocity by up to 6e-8 of itself, which the
        // looser tolerances below allow for.
        if (single)
          for (Point& p : points)
            p = {static_cast<float>(p.Y), static_cast<float>(p.V)};
        ZoneProfile profile(points, {2.5, 1, 0.5});
        const double fitted = profile.fitted_exponent();
        SCOPED_TRACE("m " + std::to_string(m) + ", " + std::to_string(n) + " points");
        EXPECT_NEAR(fitted, m, single ? 1e-6 : 1e-9);
        // No note means that the exponent was found inside the range sought, not set to one of its
        // bounds or to the default. The coefficient gets a wider tolerance than the exponent
        // because an error in the exponent shifts it as well.
        EXPECT_EQ(profile.notes(), 0);
        EXPECT_NEAR(profile.laws({}, fitted).a, 1.7, single ? 1e-5 : 1e-8);
      }
}

// Points on a line v = c + d y: the 3-point top is that line, integrated exactly over the top
// zone; the constant top is V(N); the laws give the same velocities as they integrate.
TEST(ZoneAnalytic, LinearProfileTops) {
  // The highest point is at 1.5 in a depth of 2, so the top zone is the last 0.5. The heights are
  // exact in binary, which leaves the velocities as the main source of rounding.
  const Channel ch{2, 1.5, 0.75};
  const double c = 0.4, d = 0.3;
  std::vector<Point> points;
  for (const double y : {0.25, 0.5, 0.875, 1.25, 1.5})
    points.push_back({y, c + d * y});
  ZoneProfile profile(points, ch);
  const ZoneLaws line = profile.laws({Top::kThreePoint, Bottom::kPower}, kDefaultExponent);
  // The top reported in the laws must still be the 3-point one: with five points there is no
  // reason to fall back to another.
  EXPECT_EQ(line.top, Top::kThreePoint);
  EXPECT_NEAR(line.slope, d, 1e-15);
  EXPECT_NEAR(line.top_value, c + d * 1.5, 1e-15);
  EXPECT_NEAR(line.velocity(1.75), c + d * 1.75, 1e-15);
  const ZoneLaws flat = profile.laws({Top::kConstant, Bottom::kPower}, kDefaultExponent);
  // Equality is exact because the constant top passes on the last point's velocity, 0.4 + 0.3 *
  // 1.5 = 0.85, without further arithmetic.
  EXPECT_EQ(flat.velocity(1.9), c + d * 1.5);
  // The antiderivative of (c + d y)^k (B + 2 Z y), each power expanded in y.
  const auto closed = [&](int k, LD v0) {
    const auto F = [&](LD y) {
      LD sum = 0;
      for (int j = 0; j <= k; ++j) {
        // For k up to 3 the inner binomial coefficients are all k itself: 1 2 1 and 1 3 3 1. From
        // k = 4 on this shortcut would be wrong, as 4 over 2 is 6.
        const LD binomial = j == 0 || j == k ? 1 : k;  // k <= 3
        const LD coefficient = binomial * powl(d, j) * powl(v0, k - j);
        sum +=
            coefficient * (ch.B * powl(y, j + 1) / (j + 1) + 2 * ch.Z * powl(y, j + 2) / (j + 2));
      }
      return sum;
    };
    return F(ch.H) - F(1.5);
  };
  const ZoneIntegrals lined = profile.integrals(line), flatted = profile.integrals(flat);
  // Element k - 1 holds the integral of v^k times the width. For k = 1 the line gives 0.3 +
  // 0.91875 + 0.69375 = 1.9125, and the constant 0.85 times the area 2.0625 gives 1.753.
  for (int k = 1; k <= 3; ++k) {
    const LD want = closed(k, c);
    EXPECT_NEAR(lined.top[static_cast<std::size_t>(k - 1)] / want, 1, 1e-13) << k;
    // The constant: (c + d YN)^k times the top zone's area.
    const LD area = ch.B * 0.5L + ch.Z * (ch.H * ch.H - 1.5L * 1.5L);
    EXPECT_NEAR(flatted.top[static_cast<std::size_t>(k - 1)] / (powl(c + d * 1.5L, k) * area), 1,
                1e-14);
  }
  // The power zones' laws are the ones integrated.
  const ZoneLaws power = profile.laws({}, 0.3);
  // The two heights lie outside the points, 0.1 below the lowest at 0.25 and 1.8 above the highest
  // at 1.5. The bottom zone and the top zone each use a coefficient of their own with the same
  // exponent.
  EXPECT_NEAR(power.velocity(0.1), power.a_bottom * std::pow(0.1, 0.3), 1e-15);
  EXPECT_NEAR(power.velocity(1.8), power.a * std::pow(1.8, 0.3), 1e-15);
}

// ---- The definitions against the model on random profiles ------------------------------------

struct RandomProfile {
  std::vector<Point> points;
  Channel channel;
};

// Draws whole profiles until one has strictly increasing heights and a point above the bed, so
// that the caller can demand a result without a failure. The generator belongs to the caller and
// moves on with each draw, rejected ones included.
RandomProfile random_profile(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  // Spreads values evenly by logarithm, so small and large sizes come up equally often: halfway
  // between 0.05 and 20 is 1, not about 10. Both bounds must be above zero.
  const auto between = [&](double lo, double hi) { return lo * std::pow(hi / lo, unit(rng)); };
  for (;;) {
    RandomProfile p;
    // The depth is rounded to a single before the heights are drawn from it. A last height set to
    // H is then exactly the surface, and no other height can round to a value above it.
    const float H = static_cast<float>(between(0.05, 20));
    const bool triangle = unit(rng) < 0.2;
    // A triangle has no bottom width, so it must get a side slope above zero; with both at zero
    // the channel would have no width.
    p.channel = {H, triangle ? 0.0f : static_cast<float>(between(0.1, 50)),
                 unit(rng) < 0.4 && !triangle ? 0.0f : static_cast<float>(between(0.05, 3))};
    const int n = 1 + static_cast<int>(unit(rng) * 20);
    std::vector<double> ys;
    for (int i = 0; i < n; ++i)
      ys.push_back(H * unit(rng));
    std::sort(ys.begin(), ys.end());
    if (unit(rng) < 0.15) ys.front() = 0;
    if (unit(rng) < 0.15) ys.back() = H;
    const double a = between(0.1, 5), m = between(0.05, 0.6);
    const double noise = std::array{0.0, 0.01, 0.1}[static_cast<std::size_t>(unit(rng) * 3)];
    const bool reverse = unit(rng) < 0.1;
    bool rising = true;
    for (int i = 0; i < n; ++i) {
      const auto y = static_cast<float>(ys[static_cast<std::size_t>(i)]);
      double v = a * std::pow(static_cast<double>(y), m) * (1 + noise * (2 * unit(rng) - 1));
      if (reverse && i == 0) v = -0.1 * a;
      // Heights are compared after rounding to singles, since two different doubles can become the
      // same single. The form of the test also rejects equal heights, not just falling ones.
      if (i > 0 && !(y > p.points.back().Y)) rising = false;
      p.points.push_back({y, static_cast<float>(v)});
    }
    if (rising && p.points.back().Y > 0) return p;
  }
}

// Singles and doubles convert to long double without loss, so the model starts from exactly the
// same numbers and a difference in the results comes from the arithmetic alone.
zones_model::Profile model_of(const RandomProfile& p) {
  zones_model::Profile m;
  for (const Point& q : p.points)
    m.points.push_back({q.Y, q.V});
  m.H = p.channel.H;
  m.B = p.channel.B;
  m.Z = p.channel.Z;
  return m;
}

TEST(ZoneModel, RandomProfilesEveryMethodAndExponent) {
  std::mt19937_64 rng(27);
  const Methods methods[] = {
      {Top::kPower, Bottom::kPower},      {Top::kPower, Bottom::kNoSlip},
      {Top::kConstant, Bottom::kPower},   {Top::kConstant, Bottom::kNoSlip},
      {Top::kThreePoint, Bottom::kPower}, {Top::kThreePoint, Bottom::kNoSlip}};
  const Exponent exponents[] = {{false, kDefaultExponent}, {false, 0.3}, {false, 1}, {true}};
  int fitted_profiles = 0;
  for (int k = 0; k < zones_model::kRandomCases; ++k) {
    const RandomProfile p = random_profile(rng);
    const zones_model::Profile model = model_of(p);
    SCOPED_TRACE("profile " + std::to_string(k) + ", " + std::to_string(p.points.size()) +
                 " points");
    // The fit: at least as good as the model's own search over a grid of 100.
    ZoneProfile profile(p.points, p.channel);
    ASSERT_FALSE(profile.failure());
    const double fitted = profile.fitted_exponent();
    // Points on the bed do not count towards the three a fit needs.
    int above = 0;
    for (const Point& q : p.points)
      above += q.Y > 0;
    if (above >= 3) {
      ++fitted_profiles;
      const LD model_m = zones_model::fitted_exponent(model);
      const LD r_program = zones_model::residual(model, fitted);
      const LD r_model = zones_model::residual(model, model_m);
      LD sum_v2 = 0;
      for (const auto& q : model.points)
        sum_v2 += q.V * q.V;
      // The bound is one-sided: the program's fit may be better than the model's search but not
      // worse. The second term, scaled by the squared velocities, leaves room for rounding when
      // the law fits almost perfectly and a relative allowance would be next to nothing.
      ASSERT_LE(r_program, r_model * (1 + 1e-9L) + 1e-24L * sum_v2)
          << "m " << fitted << " against " << static_cast<double>(model_m);
      EXPECT_NEAR(fitted, static_cast<double>(model_m), 1e-6);
    } else {
      EXPECT_EQ(fitted, kDefaultExponent);
    }
    for (const Methods& ms : methods)
      for (const Exponent& e : exponents) {
        const Extrapolation r = extrapolate(p.points, p.channel, ms, e);
        ASSERT_FALSE(r.failure) << failure_text(r.failure);
        // The model takes the program's own fitted exponent here, so the integrals are judged
        // apart from any small difference between the two fits. The exponent is compared exactly,
        // because extrapolate must arrive at the same fit as the separate profile above.
        const double m = e.fit ? fitted : e.value;
        ASSERT_EQ(r.exponent, m);
        const zones_model::Coefficients want =
            zones_model::coefficients(model, zones_model::integrals(model, ms, m));
        ASSERT_TRUE(zones_model::agrees("VM", r.full.VM, want.VM));
        ASSERT_TRUE(zones_model::agrees("ALFA", r.full.ALFA, want.ALFA));
        ASSERT_TRUE(zones_model::agrees("BETA", r.full.BETA, want.BETA));
        ASSERT_TRUE(zones_model::agrees("Q", r.full.Q, want.Q));
      }
    // The spread of the six, the same whatever was chosen.
    std::vector<LD> VM, ALFA, BETA;
    // Each combination brings its methods and says whether it uses the fitted exponent or the
    // default. For a profile with fewer than three points above the bed the two exponents are the
    // same.
    for (const Combination& c : kSpreadCombinations) {
      const zones_model::Coefficients x = zones_model::coefficients(
          model, zones_model::integrals(model, c.methods, c.fitted ? fitted : kDefaultExponent));
      VM.push_back(x.VM);
      ALFA.push_back(x.ALFA);
      BETA.push_back(x.BETA);
    }
    const Extrapolation r = extrapolate(p.points, p.channel, {}, {});
    ASSERT_TRUE(r.spread);
    ASSERT_TRUE(zones_model::spread_agrees("u_VM", r.spread->u_VM, VM));
    ASSERT_TRUE(zones_model::spread_agrees("u_ALFA", r.spread->u_ALFA, ALFA));
    ASSERT_TRUE(zones_model::spread_agrees("u_BETA", r.spread->u_BETA, BETA));
  }
  // Makes sure that the comparison of the fits ran for more than half of the profiles and was not
  // mostly passed over for want of points.
  EXPECT_GT(fitted_profiles, zones_model::kRandomCases / 2);
}

}  // namespace
}  // namespace calc::zones
