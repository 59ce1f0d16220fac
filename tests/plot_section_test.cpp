// The picture of a cross-section: its scale, the velocities' colours, and where the bed, the
// points and the marks of points beyond the water are drawn against the axes it shows.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "calc/plot/colour_scale.h"
#include "calc/plot/section_picture.h"
#include "tests/support/svg_elements.h"

namespace calc::plot {
namespace {

using namespace quelb_test;  // the documents' elements and the frame they show

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SectionScale, DepthsExaggeratedByRoundFactorsToFit) {
  struct Case {
    double across, down;
    double pixels, exaggeration;
  } cases[] = {
      // 700 / 30 pixels a unit: 2 units deep is 47 pixels, 233 at 5 times, 467 at 10.
      {30, 2, 700.0 / 30, 5},
      {100, 2.2, 7, 20},
      // 308 pixels deep fits, 616 would not.
      {10, 4.4, 70, 1},
      // Too deep at one scale across the whole width: at one scale, narrower.
      {10, 10, 44, 1},
      {1e6, 1, 7e-4, 5e5},
      // No factor past 10^12.
      {1e20, 1, 7e-18, 1e12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.across << " by " << c.down);
    const SectionScale s = section_scale(c.across, c.down, 700, 440);
    EXPECT_DOUBLE_EQ(s.pixels, c.pixels);
    EXPECT_EQ(s.exaggeration, c.exaggeration);
    EXPECT_LE(c.down * s.pixels * s.exaggeration, 440);
    EXPECT_LE(c.across * s.pixels, 700 * (1 + 1e-15));
  }
}

TEST(SectionColours, AnchorsAtEvenStepsBetweenRoundEnds) {
  const ColourScale scale(0.4, 1.2);
  EXPECT_DOUBLE_EQ(scale.axis().lo, 0.4);
  EXPECT_DOUBLE_EQ(scale.axis().hi, 1.2);
  struct Case {
    double v;
    const char* colour;
  } cases[] = {
      {0.4, "#440154"},
      {0.6, "#3b528b"},
      {0.8, "#21918c"},
      {1.0, "#5ec962"},
      {1.2, "#fde725"},
      // A quarter of the way from the first anchor to the second: 0x44 - 9 / 4, 0x01 + 81 / 4,
      // 0x54 + 55 / 4, each to the nearest.
      {0.45, "#421562"},
      // Beyond the ends, the ends; what is not finite, the first.
      {-5, "#440154"},
      {9, "#fde725"},
      {kNaN, "#440154"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scale.colour(c.v), c.colour) << c.v;
  // One velocity alone: a scale of one unit from it.
  EXPECT_EQ(ColourScale(1, 1).colour(1), "#440154");
  EXPECT_EQ(ColourScale(1, 1).colour(2), "#fde725");
}

SectionPictureInput gauging() {
  SectionPictureInput in;
  in.name = "S1";
  in.verticals = {{0, 0, {}},
                  {2, 1.0, {{0.2, 0.5}, {0.8, 1.0}}},
                  // Its second point above the surface: D = 1.5 - 2 < 0.
                  {4, 1.5, {{0.9, 0.8}, {2.0, 0.7}}},
                  {6, 0, {}}};
  in.Q = 1.2344;
  in.V = 0.5666;
  in.ALFA = 1.2;
  in.BETA = 1.05;
  return in;
}

TEST(SectionPicture, DrawnToScaleWithPointsColouredByVelocity) {
  const std::vector<SvgElement> all = svg_elements(section_picture(gauging()));
  const SvgFrame f = SvgFrame::of(all, true);
  // Stations 0 to 6 across 700 pixels, depths 0 to 1.5 at twice that scale: 350 pixels.
  EXPECT_EQ(f.x0, 0);
  EXPECT_EQ(f.x1, 6);
  EXPECT_EQ(f.y0, 0);
  EXPECT_EQ(f.y1, 1.5);
  EXPECT_NEAR(f.width, 700, 0.01);
  EXPECT_NEAR(f.height, 350, 0.01);
  std::vector<std::string> titles;
  for (const SvgElement& e : all) {
    if (e.name == "text" && e.number("y") < f.top) titles.push_back(e.text);
  }
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[0], "Section S1  Q 1.234  V 0.567  ALFA 1.200  BETA 1.050");
  EXPECT_EQ(titles[1],
            "stations across, depths down from the surface, depths drawn at 2 times the "
            "stations' scale");

  const std::vector<SvgElement> bed = svg_select(all, "polyline", "bed");
  ASSERT_EQ(bed.size(), 1u);
  expect_at(svg_points(bed[0]), {f.at(0, 0), f.at(2, 1), f.at(4, 1.5), f.at(6, 0)});
  // Each point at its depth below the surface, depth - Y; the slowest in the scale's first
  // colour, the fastest in its last (the scale from 0.5 to 1).
  const std::vector<SvgElement> points = svg_select(all, "circle", "point");
  ASSERT_EQ(points.size(), 3u);
  expect_at({{points[0].number("cx"), points[0].number("cy")},
             {points[1].number("cx"), points[1].number("cy")},
             {points[2].number("cx"), points[2].number("cy")}},
            {f.at(2, 0.8), f.at(2, 0.2), f.at(4, 0.6)});
  EXPECT_EQ(points[0].at("fill"), "#440154");
  EXPECT_EQ(points[1].at("fill"), "#fde725");
  // The point above the water: a mark whose tip is on the surface and whose base is below it.
  const std::vector<SvgElement> marks = svg_select(all, "polygon", "clip-mark");
  ASSERT_EQ(marks.size(), 1u);
  const std::vector<SvgPoint> triangle = svg_points(marks[0]);
  ASSERT_EQ(triangle.size(), 3u);
  expect_at({triangle[0]}, {f.at(4, 0)});
  EXPECT_GT(triangle[1].y, triangle[0].y);
  EXPECT_GT(triangle[2].y, triangle[0].y);
  std::vector<std::string> bar;
  for (const SvgElement& e : svg_select(all, "text", "v-tick"))
    bar.push_back(e.text);
  EXPECT_EQ(bar, (std::vector<std::string>{"0.5", "0.6", "0.7", "0.8", "0.9", "1"}));
}

TEST(SectionPicture, NotesUnderTheFrameWithinThePicture) {
  SectionPictureInput in = gauging();
  in.notes = {"The first of 3 sections.", "a <b> & c"};
  const std::string svg = section_picture(in);
  const std::vector<SvgElement> all = svg_elements(svg);
  const SvgFrame f = SvgFrame::of(all, true);
  const std::vector<SvgElement> notes = svg_select(all, "text", "note");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].text, "The first of 3 sections.");
  EXPECT_EQ(notes[1].text, "a &lt;b&gt; &amp; c");
  // Below the frame and the stations' title under it, one under the other, inside the picture.
  EXPECT_GT(notes[0].number("y"), f.top + f.height + 42);
  EXPECT_GT(notes[1].number("y"), notes[0].number("y") + 10);
  const double height = std::stod(svg.substr(svg.find("height=\"") + 8));
  EXPECT_LT(notes[1].number("y") + 4, height);
}

TEST(SectionPicture, ADeepNarrowSectionAtOneScale) {
  SectionPictureInput in;
  in.verticals = {{0, 0, {}}, {1, 4, {{2, 1}}}, {2, 0, {}}};
  const std::vector<SvgElement> all = svg_elements(section_picture(in));
  const SvgFrame f = SvgFrame::of(all, true);
  // Depths 0 to 4 in 440 pixels, stations 0 to 2 at the same 110 pixels a unit.
  EXPECT_NEAR(f.height, 440, 0.01);
  EXPECT_NEAR(f.width, 220, 0.01);
  std::vector<std::string> texts;
  for (const SvgElement& e : svg_select(all, "text", "title"))
    texts.push_back(e.text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Cross-section  Q 0.000  V 0.000  ALFA 0.000  BETA 0.000"}));
  EXPECT_NE(section_picture(in).find(">stations across, depths down from the surface, drawn to "
                                     "scale</text>"),
            std::string::npos);
}

TEST(SectionPicture, NoInputBreaksTheDocument) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<SectionVertical> verticals;
  } cases[] = {
      {"no vertical", {}},
      {"one vertical", {{3, 1, {{0.5, 1}}}}},
      {"water's edges alone", {{0, 0, {}}, {5, 0, {}}}},
      {"not finite", {{kNaN, 1, {{0.5, 1}}}, {1, inf, {}}, {2, 1, {{kNaN, 1}, {0.5, inf}}}}},
      {"huge", {{-1e300, 1e300, {{1, 3e38}}}, {1e300, 1, {{1, -3e38}}}}},
      {"negative depth", {{0, -1, {{0.5, 1}}}, {1, 2, {{1, 2}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SectionPictureInput in;
    in.name = "\x1b<";
    in.verticals = c.verticals;
    in.Q = kNaN;
    const std::string svg = section_picture(in);
    EXPECT_NE(svg.find("Section \\x1b&lt;  Q -"), std::string::npos);
    svg_elements(svg);
  }
}

}  // namespace
}  // namespace calc::plot
