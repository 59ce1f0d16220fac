// The profile pictures as documents: what the legend and the notes say, where the points and
// the zones are drawn against the axes the picture shows, an extreme profile cut with marks,
// and no input that makes the document ill-formed or puts "nan" in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calc/plot/full_depth_picture.h"
#include "calc/plot/legend.h"
#include "calc/plot/profile_picture.h"
#include "calc/plot/svg_writer.h"
#include "tests/support/svg_elements.h"

namespace calc::plot {
namespace {

using namespace quelb_test;  // the documents' elements and the frame they show

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PlotLegend, ThreeDecimals) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {1.5833334, "1.583"},
      {1.1389414, "1.139"},
      {2.5, "2.500"},
      {-0.0038635556, "-0.004"},
      {0, "0.000"},
      {-0.0, "0.000"},
      {355170.62, "355170.620"},
      // Below a thousandth and from a million up, the exponent form keeps three decimals.
      {0.0004, "4.000e-04"},
      {-0.00099, "-9.900e-04"},
      {1e6, "1.000e+06"},
      {3.4028234663852886e38, "3.403e+38"},
      {kNaN, "-"},
      {std::numeric_limits<double>::infinity(), "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(three_decimals(c.v), c.text) << c.v;
}

TEST(PlotLegend, NotesOnWhatIsLeftOut) {
  struct Case {
    std::size_t drawn, not_drawn, failed;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 0, 0, {"No profile was computed."}},
      {3, 0, 0, {}},
      {12, 1, 0, {"The first 12 profiles are drawn, 1 more is not."}},
      {12,
       8,
       1,
       {"The first 12 profiles are drawn, 8 more are not.", "1 profile was not computed:"}},
      {0, 0, 2, {"No profile was computed.", "2 profiles were not computed:"}},
  };
  for (const Case& c : cases) {
    LeftOut left_out;
    left_out.not_drawn = c.not_drawn;
    for (std::size_t k = 0; k < c.failed; ++k)
      left_out.count_failed("f" + std::to_string(k));
    EXPECT_EQ(left_out_lines(left_out, c.drawn), c.lines);
  }
  // Only the first few names are kept, however many fail.
  LeftOut many;
  for (int k = 0; k < 100000; ++k)
    many.count_failed("profile " + std::to_string(k));
  EXPECT_EQ(many.failed, 100000u);
  EXPECT_EQ(many.failed_names, (std::vector<std::string>{"profile 0", "profile 1", "profile 2"}));
}

TEST(PlotText, FileTextAndPixelsAsWritten) {
  struct Case {
    std::string raw;
    std::size_t limit;
    const char* text;
  } cases[] = {
      {"<a&b> \"q\"", 24, "&lt;a&amp;b&gt; &quot;q&quot;"},
      {"Ribeir\xc3\xa3o", 24, "Ribeir\xc3\xa3o"},
      // Controls, a byte that is not UTF-8, and the two code points XML has no room for.
      {"\x1b[2J\x07", 24, "\\x1b[2J\\x07"},
      {"Ribeir\xe3o", 24, "Ribeir\\xe3o"},
      {"a\xef\xbf\xbe"
       "b\xef\xbf\xbf"
       "c\xef\xbf\xbd",
       24, "a\\xef\\xbf\\xbeb\\xef\\xbf\\xbfc\xef\xbf\xbd"},
      // Cut at the limit, never inside a UTF-8 sequence; what is cut is not escaped twice.
      {"\xc3\xa3\xc3\xa3\xc3\xa3", 3, "\xc3\xa3..."},
      {"&&&&", 2, "&amp;&amp;..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(file_text(c.raw, c.limit), c.text) << c.raw;
  // Pixels to two decimals, and never a number the document cannot hold.
  EXPECT_EQ(px_number(80), "80.00");
  EXPECT_EQ(px_number(-0.004), "-0.00");
  EXPECT_EQ(px_number(kNaN), "0.00");
  EXPECT_EQ(px_number(-std::numeric_limits<double>::infinity()), "0.00");
}

// The circles' centres of one profile's group (the k-th, from 0).
std::vector<SvgPoint> markers(const std::vector<SvgElement>& all, const std::string& cls,
                              std::size_t k) {
  std::vector<SvgPoint> out;
  std::size_t group = 0;
  bool inside = false;
  for (const SvgElement& e : all) {
    if (e.name == "g" && e.at("class") == cls) {
      inside = group++ == k;
      continue;
    }
    if (inside && e.name == "circle" && e.in(cls)) out.push_back({e.number("cx"), e.number("cy")});
    if (inside && e.name == "g") inside = false;
  }
  return out;
}

std::vector<std::string> notes(const std::vector<SvgElement>& all) {
  std::vector<std::string> out;
  for (const SvgElement& e : svg_select(all, "text", "note"))
    out.push_back(e.text);
  return out;
}

DrawnProfile worked_example() {
  return {"ex", 1, {{0, 1}, {0.5, 1.5}, {1, 2}}, 1.5833334, 1.1389414, 1.0470914};
}

TEST(ProfilePicture, PointsLegendAndNotes) {
  ProfilePictureInput in;
  in.profiles.push_back(worked_example());
  // Given from the surface down: drawn in the order of the heights all the same.
  in.profiles.push_back({"part", 2, {{1.8, 1.3}, {1, 1.1}, {0.2, 0.4}}, 0.98, 1.3, 1.1});
  for (const char* name : {"one point", "<bad>", "x\x1b", "fourth"})
    in.left_out.count_failed(name);
  const std::vector<SvgElement> all = svg_elements(profile_picture(in));
  const SvgFrame f = SvgFrame::of(all);
  expect_at(markers(all, "profile", 0),
            {f.at(1 / 1.5833334, 0), f.at(1.5 / 1.5833334, 0.5), f.at(2 / 1.5833334, 1)});
  expect_at(markers(all, "profile", 1),
            {f.at(0.4 / 0.98, 0.1), f.at(1.1 / 0.98, 0.5), f.at(1.3 / 0.98, 0.9)});
  const std::vector<SvgElement> lines = svg_select(all, "polyline", "profile");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_GT(svg_points(lines[1]).front().y, svg_points(lines[1]).back().y) << "bed first";
  std::vector<std::string> legend;
  for (const SvgElement& e : svg_select(all, "text", "legend"))
    legend.push_back(e.text);
  EXPECT_EQ(legend, (std::vector<std::string>{"ex  VM 1.583  ALFA 1.139  BETA 1.047",
                                              "part  VM 0.980  ALFA 1.300  BETA 1.100"}));
  EXPECT_EQ(notes(all), (std::vector<std::string>{"4 profiles were not computed:", "one point",
                                                  "&lt;bad&gt;", "x\\x1b", "and 1 more."}));
  // A grid line inside the frame at each inner tick of both axes.
  EXPECT_EQ(
      svg_select(all, "line", "grid").size(),
      svg_select(all, "text", "x-tick").size() + svg_select(all, "text", "y-tick").size() - 4);
}

TEST(ProfilePicture, AnExtremeProfileIsCutWithMarks) {
  ProfilePictureInput in;
  for (int k = 0; k < 4; ++k) {
    const double s = 1 + 0.1 * k;
    in.profiles.push_back({"p" + std::to_string(k),
                           1,
                           {{0.1, 0.8 * s}, {0.5, 1.0 * s}, {0.9, 1.2 * s}},
                           s,
                           1.1,
                           1.03});
  }
  // Its mean velocity nearly cancels: V/VM -300, 312.5, -12.5 and 250 from the bed up.
  in.profiles.insert(
      in.profiles.begin() + 2,
      {"eddy", 1, {{0.1, 1.2}, {0.3, -1.25}, {0.6, 0.05}, {0.9, -1.0}}, -0.004, 3e5, 6e4});
  const std::vector<SvgElement> all = svg_elements(profile_picture(in));
  const SvgFrame f = SvgFrame::of(all);
  // Fitted to the four others, V/VM from 0.8 to 1.2 with 0 and 1 always: 0 to 1.5.
  EXPECT_EQ(f.x0, 0);
  EXPECT_EQ(f.x1, 1.5);
  EXPECT_EQ(f.y0, 0);
  EXPECT_EQ(f.y1, 1);
  // Every point of the eddy beyond the frame: no marker, a mark on the edge at its height,
  // its tip on the edge it went out through; the others whole.
  expect_at(markers(all, "profile", 2), {});
  std::vector<SvgPoint> tips;
  for (const SvgElement& e : svg_select(all, "polygon", "clip-mark")) {
    EXPECT_TRUE(e.in("profile"));
    tips.push_back(svg_points(e).front());
  }
  expect_at(tips, {f.at(0, 0.1), f.at(1.5, 0.3), f.at(0, 0.6), f.at(1.5, 0.9)});
  for (const std::size_t k : {0, 1, 3, 4})
    EXPECT_EQ(markers(all, "profile", k).size(), 3u) << k;
  EXPECT_EQ(notes(all), (std::vector<std::string>{"eddy: V/VM -300.000 to 312.500"}));
}

TEST(ProfilePicture, NoInputBreaksTheDocument) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<DrawnProfile> profiles;
  } cases[] = {
      {"none", {}},
      {"a mean velocity of zero", {{"z", 1, {{0, 1}, {1, -1}}, 0, 0, 0}}},
      {"a depth of zero", {{"h", 0, {{0, 1}, {1, 2}}, 1.5, 1, 1}}},
      {"numbers that are not finite", {{"n", 1, {{kNaN, 1}, {0.5, inf}, {1, 2}}, kNaN, inf, -inf}}},
      {"the largest singles", {{"s", 1, {{0, 3.4e38}, {1, -3.4e38}}, 1.4e-45, 3.4e38, 3.4e38}}},
      {"no points", {{"e", 1, {}, 1, 1, 1}, worked_example()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfilePictureInput in;
    in.profiles = c.profiles;
    const std::string svg = profile_picture(in);
    const std::vector<SvgElement> all = svg_elements(svg);
    const SvgFrame f = SvgFrame::of(all);
    EXPECT_LT(f.x0, f.x1);
    EXPECT_LT(f.y0, f.y1);
    EXPECT_LE(svg_select(all, "text", "x-tick").size(), 12u);
  }
}

FullDepthProfile power_profile() {
  // v = y^(1/6) measured at 0.2 and 0.6 of a depth of 1, the zones sampled by the caller.
  FullDepthProfile p;
  p.name = "law";
  p.H = 1;
  for (const double y : {0.2, 0.6, 0.8})
    p.points.push_back({y, sixth_root(y)});
  for (const double y : sample_heights(0, 0.2, 8))
    p.bottom.push_back({y, sixth_root(y)});
  for (const double y : sample_heights(0.8, 1, 2))
    p.top.push_back({y, sixth_root(y)});
  p.VM_full = 6.0 / 7;
  p.ALFA_full = 1.0586;
  p.BETA_full = 1.0208;
  return p;
}

TEST(FullDepthPicture, ZonesDashedFromTheBedToTheSurface) {
  FullDepthPictureInput in;
  in.method = "top power, bottom power, exponent 0.1667";
  in.profiles.push_back(power_profile());
  FullDepthProfile to_the_bed = power_profile();
  to_the_bed.name = "at the bed";
  to_the_bed.points.insert(to_the_bed.points.begin(), {0, 0});
  to_the_bed.bottom.clear();
  in.profiles.push_back(to_the_bed);
  const std::vector<SvgElement> all = svg_elements(full_depth_picture(in));
  const SvgFrame f = SvgFrame::of(all);
  const double vm = 6.0 / 7;
  expect_at(markers(all, "profile", 0),
            {f.at(sixth_root(0.2) / vm, 0.2), f.at(sixth_root(0.6) / vm, 0.6),
             f.at(sixth_root(0.8) / vm, 0.8)});
  EXPECT_EQ(markers(all, "profile", 1).size(), 4u);
  // The first profile's zones: from the bed to its lowest point, from its highest to the
  // surface; the second has no bottom zone.
  const std::vector<SvgElement> zones = svg_select(all, "polyline", "zone");
  ASSERT_EQ(zones.size(), 3u);
  for (const SvgElement& z : zones)
    EXPECT_EQ(z.at("stroke-dasharray"), "6 4");
  expect_at({svg_points(zones[0]).front(), svg_points(zones[0]).back()},
            {f.at(0, 0), f.at(sixth_root(0.2) / vm, 0.2)});
  expect_at({svg_points(zones[1]).front(), svg_points(zones[1]).back()},
            {f.at(sixth_root(0.8) / vm, 0.8), f.at(1 / vm, 1)});
  EXPECT_TRUE(svg_select(all, "circle", "zone").empty());
  // The reference, (7/6) (Y/H)^(1/6), thin and grey, from the bed to the surface; the axis
  // holds its 7/6 at the surface.
  const std::vector<SvgElement> reference = svg_select(all, "polyline", "reference");
  ASSERT_EQ(reference.size(), 1u);
  EXPECT_EQ(reference[0].at("stroke-width"), "1.00");
  const std::vector<SvgPoint> r = svg_points(reference[0]);
  expect_at({r.front(), r[r.size() / 2], r.back()},
            {f.at(0, 0), f.at(7.0 / 6 * sixth_root(0.25), 0.25), f.at(7.0 / 6, 1)});
  EXPECT_GE(f.x1, 7.0 / 6);
  std::vector<std::string> legend;
  for (const SvgElement& e : svg_select(all, "text", "legend"))
    legend.push_back(e.text);
  ASSERT_EQ(legend.size(), 5u);
  EXPECT_EQ(legend[0], "law  VM_full 0.857  ALFA_full 1.059  BETA_full 1.021");
  EXPECT_EQ(legend[2], "measured points");
}

TEST(FullDepthPicture, TheLegendNeverRunsOffThePicture) {
  // The most lines the column holds: twelve entries, the key, the cut and the profiles not
  // computed each named up to three, with the counts of the rest.
  FullDepthPictureInput in;
  for (int k = 0; k < 14; ++k) {
    in.profiles.push_back(power_profile());
    if (k % 3 == 0) in.profiles.back().VM_full = 1e-3 * (k + 1);
  }
  for (int k = 0; k < 5; ++k)
    in.left_out.count_failed("failed");
  const std::string svg = full_depth_picture(in);
  const std::vector<SvgElement> all = svg_elements(svg);
  std::vector<std::string> texts = notes(all);
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts[3], "and 1 more.");
  EXPECT_EQ(texts.back(), "and 2 more.");
  double lowest = 0;
  for (const SvgElement& e : all) {
    if (e.name == "text") lowest = std::max(lowest, e.number("y"));
  }
  const double height = std::stod(svg.substr(svg.find("height=\"") + 8));
  EXPECT_LE(lowest + 4, height);
}

TEST(FullDepthPicture, SampledHeightsAndTheSixthRoot) {
  const std::vector<double> h = sample_heights(0, 2, 4);
  EXPECT_EQ(h, (std::vector<double>{0, 0.125, 0.5, 1.125, 2}));
  EXPECT_EQ(sample_heights(0.8, 1, 1), (std::vector<double>{0.8, 1}));
  struct Case {
    double t, root;
  } cases[] = {{0, 0}, {1, 1}, {1.0 / 64, 0.5}, {729.0 / 4096, 0.75}, {1e-3, 0.31622776601683794}};
  for (const Case& c : cases)
    EXPECT_NEAR(sixth_root(c.t), c.root, 1e-15) << c.t;
}

}  // namespace
}  // namespace calc::plot
