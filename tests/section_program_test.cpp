// quelb --batch --section as a whole program through pipes: the example's rows, a section's
// faults beside the sections computed, several files and forms, JSON, the options, the plot,
// and random sections against the model of tests/support/section_model.h.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/numbers/shortest_decimal.h"
#include "tests/support/csv_fields.h"
#include "tests/support/program_run.h"
#include "tests/support/section_model.h"

namespace {

using quelb_test::Outcome;

// Puts --batch and --section before the caller's arguments, so a run without --section has to call
// run_quelb itself; input becomes standard input.
Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
  quelb_test::RunOptions options;
  options.args = {"--batch", "--section"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  return quelb_test::run_quelb(input, options);
}

// Binary mode keeps the line ends as they are stored. A file that cannot be opened gives an empty
// string, so a later search for text in it fails the test.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The ofstream is a temporary, flushed and closed at the end of its statement, before the path
// reaches the program. An existing file of that name is overwritten.
std::string write_temp(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

using quelb_test::csv_fields;

// A newline at the very end adds no empty line, so the size is the header plus the rows. Empty
// text gives an empty vector, on which at(1) throws.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

// Sixteen columns, which the tests address by index: 0 the name, 1 and 2 the counts, 3 to 10 the
// numbers from width to max_panel_share, 11 to 13 the u_ columns, 14 the status, 15 the notes.
// Moving a column shifts those indexes.
constexpr const char* kHeader =
    "section,verticals,points,width,area,Q,V,ALFA,BETA,ALFA_across,max_panel_share,u_Q,u_ALFA,"
    "u_BETA,status,notes\n";

// The example of the documentation: the rows as the README and the manual page show them.
TEST(SectionProgram, TheExample) {
  const std::string row =
      "2026-05-14,15,51,17,16.891000130414938,12.954737426167798,0.7669609452456713,"
      "1.2013733539403344,1.0696334093266824,1.1284687731218555,0.0969829115877142,"
      "0.01736400337899734,0.002182197331453522,0.0006725511314505897,ok,\"fewer than three "
      "points above the bed: the exponent 1/6 taken instead of a fit (4 verticals, the first at "
      "line 3); fewer than four points: the constant top taken instead of 3-point (2 verticals, "
      "the first at line 4); no point in the lowest fifth of the depth: the no-slip bottom "
      "fitted to the lowest point (2 verticals, the first at line 4)\"\n";
  const Outcome r = run({std::string(QUELB_SOURCE_DIR) + "/examples/section.csv"});
  EXPECT_EQ(r.out, kHeader + row);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // The documentation shows this output.
  const std::string readme = read_file(std::string(QUELB_SOURCE_DIR) + "/README.md");
  // 120 characters reach through BETA, 115 with its comma, and five into ALFA_across, "1.128"; the
  // README is not held to the rest of the row.
  EXPECT_NE(readme.find(row.substr(0, 120)), std::string::npos);
}

// Each fault of a section is its status, naming the line and the cause; the sections around it
// are computed.
TEST(SectionProgram, BadSectionsNameTheLineAndTheCause) {
  const auto section = [](const std::string& name, const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
      text += name + "," + row + "\n";
    return text;
  };
  const std::vector<std::string> good = {"0,0,,", "1,1,0.4,0.5", "1,1,0.8,0.6", "2,1.2,0.5,0.7",
                                         "3,0,,"};
  // The loop includes 10000, so it writes 10001 rows at one station, one over the limit. D runs
  // from 0.5 to 0.6 in steps that to_string's six decimals keep apart, so no two points share a
  // height, which would be another fault.
  std::string many_rows;
  for (int i = 0; i <= 10000; ++i)
    many_rows += "many,1,1," + std::to_string(0.5 + i * 1e-5) + ",0.5\n";
  const struct {
    std::string name;
    std::vector<std::string> rows;
    std::string status;
  } cases[] = {
      {"repeated",
       {"0,1,0.5,0.5", "1,1,0.5,0.5", "2,1,0.5,0.5", "1,1,0.5,0.5"},
       "error: line L+3: station repeated out of its run, first at line L+1"},
      {"depth",
       {"0,1,0.5,0.5", "1,1,0.2,0.5", "1,1.1,0.5,0.5", "2,1,0.5,0.5"},
       "error: line L+2: the depth changes inside the vertical"},
      {"D below the bed",
       {"0,1,0.5,0.5", "1,1,1.5,0.5", "2,1,0.5,0.5"},
       "error: line L+1: D is greater than the depth"},
      {"negative depth",
       {"0,1,0.5,0.5", "1,-1,0.5,0.5", "2,1,0.5,0.5"},
       "error: line L+1: the depth is below zero"},
      {"one vertical", {"1,1,0.2,0.5", "1,1,0.5,0.6"}, "error: line L: a section of one vertical"},
      {"not ordered",
       {"0,1,0.5,0.5", "1,1,0.5,0.5", "0.5,1,0.5,0.5"},
       "error: line L+2: station out of order"},
      {"field",
       {"0,1,0.5,0.5", "1,1,0.5,fast"},
       "error: line L+1, column 5: V \"fast\" is not a number"},
      {"edge",
       {"0,0,0,0.2", "1,1,0.5,0.5"},
       "error: line L: a velocity at a water's edge (depth 0)"},
      {"still", {"0,1,0.5,0", "1,1,0.5,0"}, "error: line L: the discharge is zero"},
  };
  std::string input = "section,station,depth,D,V\n" + section("first", good);
  long line = 2 + static_cast<long>(good.size());
  std::vector<std::string> want = {std::string(kHeader).substr(0, std::string(kHeader).size() - 1)};
  for (const auto& c : cases) {
    input += section(c.name, c.rows);
    std::string status = c.status;
    // The plain L has to come last: replaced early, it would turn "L+3" of the first case into
    // "7+3" instead of 10. The inner loop ends because a number holds no L; a status text must
    // have no other capital L.
    for (int k = 3; k >= 0; --k) {
      const std::string mark = k == 0 ? "L" : "L+" + std::to_string(k);
      for (std::size_t at; (at = status.find(mark)) != std::string::npos;)
        status.replace(at, mark.size(), std::to_string(line + k));
    }
    want.push_back(c.name + "|" + status);
    line += static_cast<long>(c.rows.size());
  }
  input += many_rows;
  want.push_back("many|error: line " + std::to_string(line + 10000) +
                 ": more than 10000 rows at one station");
  line += 10001;
  // Good rows under a name already met: the section fails at its first row. The line count stops
  // here, since "last" is expected to succeed and names no line.
  input += section("first", good);
  want.push_back("first|error: line " + std::to_string(line) +
                 ": section repeated after other sections, first at line 2");
  input += section("last", good);

  const Outcome r = run({}, input);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> got = lines(r.out);
  // Two lines more than want, for the good sections first and last: 14 against the header and 11
  // faults. The indexes below depend on it, hence ASSERT.
  ASSERT_EQ(got.size(), want.size() + 2);
  EXPECT_EQ(got[0], want[0]);
  EXPECT_EQ(csv_fields(got[1])[14], "ok");
  for (std::size_t k = 1; k < want.size(); ++k) {
    const std::vector<std::string> f = csv_fields(got[k + 1]);
    ASSERT_EQ(f.size(), 16u) << got[k + 1];
    EXPECT_EQ(f[0] + "|" + f[14], want[k]);
    // Nothing but the counts is known of a section that was not computed.
    for (std::size_t n = 3; n < 14; ++n)
      EXPECT_EQ(f[n], "") << got[k + 1];
  }
  EXPECT_EQ(csv_fields(got.back())[0], "last");
  EXPECT_EQ(csv_fields(got.back())[14], "ok");
}

// Several files: the rows in the first one's form, each file's sections its own; JSON the same
// keys; a file that cannot be read told and the rest read.
TEST(SectionProgram, SeveralFilesFormsAndJson) {
  const std::string semicolons =
      write_temp("section_semi.csv",
                 "Section;Station;Depth;Y;V\nA;0;0;;\nA;1;1;0,5;0,5\nA;2;1;0,5;1\n"
                 "A;3;0;;\n");
  const std::string commas = write_temp(
      "section_commas.csv", "station,depth,Y,V,notes\n0,1,0.5,0.5,x\n2,1,0.5,0.5,\"y, z\"\n");
  const std::string bad = write_temp("section_bad.csv", "station,Y,V\n1,2,3\n");
  // Each vertical one point at half its depth: the power law through it, 1/6 under every
  // combination, q1 = V 2^(1/6) / (7/6); ALFA and BETA those of the law, (7/6)^3 / (3/2) and
  // (7/6)^2 / (4/3), in the file of commas.
  const std::string notes =
      "fewer than 10 verticals; a panel carries more than 10 % of Q (2 verticals, the first at "
      "line L); no point below half the depth (2 verticals, the first at line L); fewer than "
      "three points above the bed: the exponent 1/6 taken instead of a fit (2 verticals, the "
      "first at line L)";
  // With several files each place names its file.
  const auto at_line = [&](const std::string& file, char line) {
    std::string text = notes;
    for (std::size_t at; (at = text.find("line L")) != std::string::npos;)
      text.replace(at, 6, file + (file.empty() ? "" : " ") + "line " + line);
    return text;
  };
  const Outcome csv = run({semicolons, "/nonexistent/g.csv", bad, commas});
  EXPECT_EQ(csv.out,
            "section;verticals;points;width;area;Q;V;ALFA;BETA;ALFA_across;max_panel_share;u_Q;"
            "u_ALFA;u_BETA;status;notes\n"
            "A;4;2;3;2;1,4431654906834797;0,7215827453417398;1,4115226337448554;"
            "1,1342592592592589;1,3333333333333328;0,6666666666666666;0;0;0;ok;\"" +
                at_line(semicolons, '3') +
                "\"\n"
                ";2;2;2;2;0,9621103271223197;0,48105516356115985;1,058641975308642;"
                "1,0208333333333333;1;0,5;0;0;0;ok;\"" +
                at_line(commas, '2') + "\"\n");
  EXPECT_EQ(csv.err, "quelb: /nonexistent/g.csv: No such file or directory\nquelb: " + bad +
                         ": the header line names no column depth (it needs station, depth, Y "
                         "or D, and V)\n");
  // A file that could not be used gives 2, though both sections read were computed.
  EXPECT_EQ(csv.status, 2);

  const Outcome json = run({"--format", "json", commas});
  EXPECT_EQ(json.out,
            "{\"section\":\"\",\"verticals\":2,\"points\":2,\"width\":2,\"area\":2,"
            "\"Q\":0.9621103271223197,\"V\":0.48105516356115985,\"ALFA\":1.058641975308642,"
            "\"BETA\":1.0208333333333333,\"ALFA_across\":1,\"max_panel_share\":0.5,\"u_Q\":0,"
            "\"u_ALFA\":0,\"u_BETA\":0,\"status\":\"ok\",\"notes\":\"" +
                at_line("", '2') + "\"}\n");
  EXPECT_EQ(json.status, 0);
  // Y 2 at a depth of 1 is the fault. Numbers not known are null where CSV leaves the field empty;
  // the counts stay numbers, 0.
  const Outcome failed = run({"--format=json"}, "section,station,depth,Y,V\n\"a\x1b\\\",1,1,2,1\n");
  EXPECT_EQ(failed.out,
            // The name shown (ESC as \x1b, the backslash doubled), then escaped for JSON.
            "{\"section\":\"a\\\\x1b\\\\\\\\\",\"verticals\":0,\"points\":0,\"width\":null,"
            "\"area\":null,\"Q\":null,\"V\":null,\"ALFA\":null,\"BETA\":null,\"ALFA_across\":null,"
            "\"max_panel_share\":null,\"u_Q\":null,\"u_ALFA\":null,\"u_BETA\":null,"
            "\"status\":\"error: line 2: Y is greater than the depth\",\"notes\":\"\"}\n");
  EXPECT_EQ(failed.status, 1);

  // A spreadsheet's file in Windows-1252: its names come out in UTF-8, and that is told.
  const Outcome latin =
      run({}, "section,station,depth,Y,V\nRibeir\xe3o,0,1,0.5,0.5\nRibeir\xe3o,1,1,0.5,0.5\n");
  // Byte E3 opens a three-byte sequence in UTF-8, which the letter o cannot continue, so the input
  // is not UTF-8. In Windows-1252 it is U+00E3, written C3 A3 in UTF-8.
  EXPECT_EQ(csv_fields(lines(latin.out).at(1)).at(0), "Ribeir\xc3\xa3o");
  EXPECT_EQ(latin.err, "quelb: standard input: not UTF-8, read as Windows-1252\n");
  EXPECT_EQ(latin.status, 0);
}

TEST(SectionProgram, OptionsOfTheZones) {
  // The first vertical has four points, the second two. A fit needs three points above the bed;
  // with fewer at both verticals the exponent 1/6 would stand in for it, and the discharge of fit
  // would equal that of power.
  const std::string input =
      "station,depth,Y,V\n0,2,0.2,0.4\n0,2,0.8,0.5\n0,2,1.2,0.55\n"
      "0,2,1.6,0.6\n1,2,0.4,0.5\n1,2,1.5,0.6\n";
  const auto Q = [&](const std::vector<std::string>& args) {
    const Outcome r = run(args, input);
    EXPECT_EQ(r.status, 0) << r.err;
    return csv_fields(lines(r.out).at(1)).at(5);
  };
  // Each choice is taken: the discharges differ.
  const std::string power = Q({}), three = Q({"--extrapolate=3-point/no-slip"}),
                    fit = Q({"--exponent", "fit"}), half = Q({"--exponent=0.5"});
  EXPECT_EQ(Q({"--extrapolate"}), power);
  EXPECT_EQ(Q({"--extrapolate=power/power", "--exponent", "0.16666666666666666"}), power);
  EXPECT_NE(three, power);
  EXPECT_NE(fit, power);
  EXPECT_NE(half, power);
  EXPECT_NE(half, fit);

  // The exponent's range leaves out 0 and takes in 1. An ESC in an argument has to come out as the
  // text \x1b, or the message would clear a terminal's screen.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"--extrapolate=up/down"}, "unknown top 'up', power, constant or 3-point"},
      {{"--extrapolate=\x1b[2J/power"}, "unknown top '\\x1b[2J', power, constant or 3-point"},
      {{"--exponent", "0"}, "exponent '0' is not above 0 and at most 1"},
      {{"--exponent", "2"}, "exponent '2' is not above 0 and at most 1"},
      {{"--exponent=abc"}, "exponent 'abc' is not a number or fit"},
      {{"--exponent"}, "option '--exponent' needs a value"},
      {{"--section=yes"}, "option '--section' takes no value"},
  };
  for (const auto& c : refused) {
    const Outcome r = run(c.args, input);
    EXPECT_EQ(r.err, "quelb: " + c.err + " (see quelb --help)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
  }
  // The options mean the same on a profile's rows, where --exponent alone is refused.
  quelb_test::RunOptions alone;
  // run() would add --section, with which --exponent is taken on its own, so the arguments are set
  // here directly.
  alone.args = {"--batch", "--exponent=fit"};
  const Outcome r = quelb_test::run_quelb("", alone);
  EXPECT_EQ(r.err, "quelb: option '--exponent' is taken with --extrapolate (see quelb --help)\n");
  EXPECT_EQ(r.status, 2);
}

// The faulty section stands first, so drawing simply the first one would fail here; a third that
// can be computed shows that the plot does not move on to the last.
TEST(SectionProgram, PlotDrawsTheFirstSectionComputed) {
  const std::string svg = testing::TempDir() + "/section_plot.svg";
  const Outcome r = run({"--plot", svg},
                        "section,station,depth,Y,V\nbad,0,1,2,1\ngood,0,0,,\ngood,1,1,0.5,0.8\n"
                        "good,2,0,,\nlast,0,1,0.5,1\nlast,1,1,0.5,1\n");
  EXPECT_EQ(r.status, 1);
  const std::string picture = read_file(svg);
  EXPECT_NE(picture.find(">Section good  Q "), std::string::npos);
  // The place counts the failed section too: good is 2 of 3.
  EXPECT_NE(picture.find(">Section 2 of 3 sections, the first computed; the rows of results give "
                         "every one.</text>"),
            std::string::npos);
  EXPECT_EQ(run({"--plot", "/nonexistent/s.svg"}, "station,depth,Y,V\n").err,
            "quelb: /nonexistent/s.svg: No such file or directory\n");
}

// Random sections written as a file, the program's rows held against the model: each run one
// form of the points and one choice of the zones' laws.
TEST(SectionProgram, RandomSectionsAgainstTheModel) {
  using calc::zones::Bottom;
  using calc::zones::Top;
  using section_model::Levels;
  // options goes to the model and args to the program, so the two must name the same laws in each
  // entry; the first leaves both at their defaults.
  const struct {
    Levels levels;
    calc::section::SectionOptions options;
    std::vector<std::string> args;
  } runs[] = {
      {Levels::kHeights, {}, {}},
      {Levels::kDepths,
       {{Top::kThreePoint, Bottom::kNoSlip}, {true}},
       {"--extrapolate=3-point/no-slip", "--exponent", "fit"}},
      {Levels::kHeights,
       {{Top::kConstant, Bottom::kNoSlip}, {false, 0.3}},
       {"--extrapolate=constant/no-slip", "--exponent=0.3"}},
      {Levels::kDepths,
       {{Top::kThreePoint, Bottom::kPower}, {false, 0.71875}},
       {"--extrapolate=3-point/power", "--exponent", "0.71875"}},
  };
  // One generator with a fixed seed serves all four runs: the cases repeat each time, but changing
  // one entry's count or form changes the sections after it.
  std::mt19937_64 rng(27);
  for (const auto& c : runs) {
    std::vector<std::vector<calc::section::Row>> sections;
    std::string input =
        c.levels == Levels::kDepths ? "section,station,depth,D,V\n" : "section,station,depth,Y,V\n";
    for (int k = 0; k < zones_model::kRandomCases / 8; ++k) {
      sections.push_back(section_model::random_section(rng, c.levels).rows);
      for (const calc::section::Row& row : sections.back()) {
        // As a float the value has a short text, 0.1 where the same value as a double needs
        // 0.10000000149011612. The model gets the row itself, so this text must bring the program
        // to the same value.
        const auto single = [](double v) {
          return console::shortest_decimal(static_cast<float>(v));
        };
        // A row without a velocity leaves level and V both empty, as in "s0,3,0,,". The number
        // keeps the names apart, since a repeated name is a fault.
        input += "s" + std::to_string(k) + "," + single(row.station) + "," + single(row.depth) +
                 "," + (row.has_velocity ? single(row.level) + "," + single(row.V) : ",") + "\n";
      }
    }
    const Outcome r = run(c.args, input);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), sections.size() + 1);
    for (std::size_t k = 0; k < sections.size(); ++k) {
      SCOPED_TRACE(got[k + 1]);
      const std::vector<std::string> f = csv_fields(got[k + 1]);
      ASSERT_EQ(f.size(), 16u);
      // The printed row is turned back into a result, so agrees() can judge it as it judges the
      // builder's own. Points and notes are not carried over.
      calc::section::SectionResult result;
      result.verticals = std::stoul(f[1]);
      double* numbers[] = {&result.width,       &result.area,           &result.Q,
                           &result.V,           &result.ALFA,           &result.BETA,
                           &result.ALFA_across, &result.max_panel_share};
      for (std::size_t n = 0; n < std::size(numbers); ++n)
        *numbers[n] = std::strtod(f[3 + n].c_str(), nullptr);
      // An empty u_Q means that no spread was given. strtod would read it as 0, which is a spread
      // a section can really have, so the text is tested.
      if (!f[11].empty())
        result.spread = calc::section::SectionSpread{std::strtod(f[11].c_str(), nullptr),
                                                     std::strtod(f[12].c_str(), nullptr),
                                                     std::strtod(f[13].c_str(), nullptr)};
      if (f[14] != "ok") result.fault = f[14];
      ASSERT_TRUE(section_model::agrees(result, sections[k], c.options));
    }
  }
}

}  // namespace
