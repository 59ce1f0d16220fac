// --extrapolate as a whole program: the columns over the whole depth for every method, the
// options that are refused, the profiles that cannot be extended, the plot, and the model of
// tests/support/zones_model.h held against the program's output on random profiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/zones/method_spread.h"
#include "console/numbers/shortest_decimal.h"
#include "tests/support/program_run.h"
#include "tests/support/zones_model.h"

namespace {

using zones_model::LD;

quelb_test::Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
  quelb_test::RunOptions options;
  options.args = args;
  return quelb_test::run_quelb(input, options);
}

// Ten columns, top to u_BETA, stand between status and notes. Expected rows are glued together
// behind this header, so a column added here has to be added in each of them too.
const std::string kHeader =
    "profile,N,H,B,Z,VM,ALFA,BETA,covered,status,top,bottom,exponent,VM_full,ALFA_full,"
    "BETA_full,Q_full,u_VM,u_ALFA,u_BETA,notes\n";

// A trapezoid with both zones: two points in the lowest fifth of the depth, five in all.
const std::string kProfile =
    "profile,H,B,Z,Y,V\np,2,3,1.5,0.1,0.62\np,2,3,1.5,0.3,0.8\np,2,3,1.5,0.9,0.97\n"
    "p,2,3,1.5,1.4,1.04\np,2,3,1.5,1.7,1.07\n";

// The expected figures can be checked by hand. The points cover (1.7 - 0.1) / 2 = 0.8 of the
// depth. The area is (3 + 1.5 * 2) * 2 = 12, so Q_full is 12 times VM_full: 12 * 0.97821535 =
// 11.738584 in the first case.
TEST(ExtrapolateProgram, EveryMethod) {
  // The program's own columns and the spread do not change with the method.
  const std::string rule = "p,5,2,3,1.5,0.7324001,1.7959092,1.3330966,0.8,ok,";
  // The comma at the end opens the notes column, which stays empty for this profile. The common
  // beginning of the row ends in a comma for the same reason, so it also serves as the complete
  // row without --extrapolate.
  const std::string spread = "0.0016975476362824486,0.0012677421723318696,0.0004541132889918724,";
  const struct {
    std::vector<std::string> args;
    std::string columns;
  } cases[] = {
      {{"--extrapolate"},
       "power,power,0.16666666666666666,0.9782153525148076,1.0468749457891566,"
       "1.0169200860034808,11.738584230177691,"},
      {{"--extrapolate=power/no-slip"},
       "power,no-slip,0.16666666666666666,0.9778381589418578,1.0476799041957228,"
       "1.017250765248779,11.734057907302294,"},
      {{"--extrapolate=constant/power"},
       "constant,power,0.16666666666666666,0.9761062131783614,1.0457614941482698,"
       "1.0165444845874052,11.713274558140338,"},
      {{"--extrapolate=constant/no-slip"},
       "constant,no-slip,0.16666666666666666,0.9757290196054115,1.0465651365957538,"
       "1.0168746049929858,11.708748235264938,"},
      {{"--extrapolate=3-point/power"},
       "3-point,power,0.16666666666666666,0.980888603141369,1.0484004401705793,"
       "1.0174310511364777,11.770663237696429,"},
      {{"--extrapolate=3-point/no-slip"},
       "3-point,no-slip,0.16666666666666666,0.9805114095684192,1.0492071739934399,"
       "1.0177624560461365,11.76613691482103,"},
      {{"--exponent", "fit", "--extrapolate=3-point/no-slip"},
       "3-point,no-slip,0.18651096584227383,0.9800916263970535,1.050183254597013,"
       "1.0181800728621369,11.761099516764641,"},
      {{"--extrapolate=constant/power", "--exponent=.25"},
       "constant,power,0.25,0.9728153775406841,1.0536051232337467,1.0199370899046452,"
       "11.67378453048821,"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--batch");
    const quelb_test::Outcome r = run(args, kProfile);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(r.out, kHeader + rule + c.columns + spread + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  // The decimal comma and the separator of the input, and JSON.
  std::string semicolons = kProfile;
  // Both replacements are made in one pass, so each character is changed at most once: "1.5,0.1"
  // becomes "1,5;0,1". Two passes, points first, would turn the new decimal commas into semicolons
  // as well.
  for (char& ch : semicolons)
    ch = ch == ',' ? ';' : ch == '.' ? ',' : ch;
  // Only what follows the first line break is compared, which leaves the header out.
  const quelb_test::Outcome comma = run({"--batch", "--extrapolate"}, semicolons);
  EXPECT_EQ(comma.out.substr(comma.out.find('\n') + 1),
            "p;5;2;3;1,5;0,7324001;1,7959092;1,3330966;0,8;ok;power;power;0,16666666666666666;"
            "0,9782153525148076;1,0468749457891566;1,0169200860034808;11,738584230177691;"
            "0,0016975476362824486;0,0012677421723318696;0,0004541132889918724;\n");
  EXPECT_EQ(run({"--batch", "--extrapolate", "--format", "json"}, kProfile).out,
            "{\"profile\":\"p\",\"N\":5,\"H\":2,\"B\":3,\"Z\":1.5,\"VM\":0.7324001,"
            "\"ALFA\":1.7959092,\"BETA\":1.3330966,\"covered\":0.8,\"status\":\"ok\","
            "\"top\":\"power\",\"bottom\":\"power\",\"exponent\":0.16666666666666666,"
            "\"VM_full\":0.9782153525148076,\"ALFA_full\":1.0468749457891566,"
            "\"BETA_full\":1.0169200860034808,\"Q_full\":11.738584230177691,"
            "\"u_VM\":0.0016975476362824486,\"u_ALFA\":0.0012677421723318696,"
            "\"u_BETA\":0.0004541132889918724,\"notes\":\"\"}\n");
  // Without --extrapolate the row is as it always was.
  EXPECT_EQ(run({"--batch"}, kProfile).out,
            "profile,N,H,B,Z,VM,ALFA,BETA,covered,status,notes\n" + rule + "\n");
}

TEST(ExtrapolateProgram, BadOptions) {
  const struct {
    std::vector<std::string> args;
    // Only the middle of the message: the loop adds the program's name in front and the pointer to
    // the help behind. The last case gives a raw Esc byte and expects it back as the four visible
    // characters \x1b, so that the message cannot steer a terminal.
    std::string err;
  } cases[] = {
      {{"--extrapolate=up/down"}, "unknown top 'up', power, constant or 3-point"},
      {{"--extrapolate=power/down"}, "unknown bottom 'down', power or no-slip"},
      {{"--extrapolate=power"}, "extrapolation 'power' is not TOP/BOTTOM"},
      {{"--extrapolate="}, "extrapolation '' is not TOP/BOTTOM"},
      {{"--extrapolate", "--exponent", "0"}, "exponent '0' is not above 0 and at most 1"},
      {{"--extrapolate", "--exponent", "2"}, "exponent '2' is not above 0 and at most 1"},
      {{"--extrapolate", "--exponent=abc"}, "exponent 'abc' is not a number or fit"},
      {{"--extrapolate", "--exponent=-0.5"}, "exponent '-0.5' is not a number or fit"},
      {{"--extrapolate", "--exponent"}, "option '--exponent' needs a value"},
      {{"--exponent", "fit"}, "option '--exponent' is taken with --extrapolate"},
      {{"--extrapolate=\x1b[2J/power"}, "unknown top '\\x1b[2J', power, constant or 3-point"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--batch"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The profile is the one that the other tests compute without trouble, so a refusal can come
    // only from the options. Nothing may reach the output by then, and the status is 2, unlike the
    // 1 of a run in which some profiles fail.
    const quelb_test::Outcome r = run(args, kProfile);
    SCOPED_TRACE(c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quelb: " + c.err + " (see quelb --help)\n");
    EXPECT_EQ(r.status, 2);
  }
}

// The profiles the extension cannot take have empty columns and say why; the zones of a
// profile measured from the bed to the surface are empty, their spread 0; no number is ever
// NaN or infinite.
TEST(ExtrapolateProgram, ProfilesNotExtended) {
  const std::string input =
      "profile,H,B,Z,Y,V\n"
      "one,1,1,0,0.5,1\n"
      "above,1,1,0,0.2,1\nabove,1,1,0,1.4,1.2\n"
      "below,1,1,0,-0.1,0.5\nbelow,1,1,0,0.6,1\n"
      "twice,1,1,0,0.2,0.8\ntwice,1,1,0,0.5,1\ntwice,1,1,0,0.5,1.1\ntwice,1,1,0,0.8,1.2\n"
      "still,1,1,0,0.2,0\nstill,1,1,0,0.6,0\n"
      "edges,1,2,0,1,1.1\nedges,1,2,0,0.7,1.05\nedges,1,2,0,0.3,0.9\nedges,1,2,0,0,0\n"
      "back,1,1,0,0.1,-0.2\nback,1,1,0,0.5,0.9\nback,1,1,0,0.9,1.1\n"
      "turn,1,1,0,0.2,1\nturn,1,1,0,0.6,1\nturn,1,1,0,0.4,1\n"
      "level,1,1,0,0.5,1\nlevel,1,1,0,0.5,1.2\n";
  // Ten commas for the ten columns from top to u_BETA, all empty. The comma that follows it in the
  // expected rows opens the notes.
  const std::string none = ",,,,,,,,,,";
  const quelb_test::Outcome r = run({"--batch", "--extrapolate"}, input);
  // A profile that cannot be extended may still have status ok and its ordinary columns, as
  // "above", "below" and "twice" do. "edges" can be followed by hand: from the bed up, 0.45 * 0.3
  // + 0.975 * 0.4 + 1.075 * 0.3 = 0.8475. With no zones to add, VM_full is that same mean at more
  // digits, and Q_full is twice it, the area being 2.
  EXPECT_EQ(
      r.out,
      kHeader + "one,1,1,1,0,,,,,error 6: Overflow" + none + ",a profile needs two points\n" +
          "above,2,1,1,0,1.3199999,0.71166223,0.84022045,1.1999999,ok" + none +
          ",a point above the surface (H 1): Y 1.4 at line 4; not extrapolated: a point is above "
          "the surface (line 4)\n" +
          "below,2,1,1,0,0.52500004,2.721088,1.5873015,0.70000005,ok" + none +
          ",a point below the bed: Y -0.1 at line 5; points cover 0.70000005 of the depth: ALFA "
          "and BETA are too high (the zones outside them count as still water); not "
          "extrapolated: a point is below the bed (line 5)\n" +
          "twice,4,1,1,0,0.615,2.9476583,1.7013685,0.6,ok" + none +
          ",two points at one height: Y 0.5 at lines 8 and 9; points cover 0.6 of the depth: "
          "ALFA and BETA are too high (the zones outside them count as still water); not "
          "extrapolated: the heights do not increase (line 9)\n" +
          "still,2,1,1,0,,,,,error 6: Overflow" + none +
          ",the mean velocity is 0: ALFA and BETA cannot be computed\n" +
          "edges,4,1,2,0,0.84749997,1.4127443,1.1846398,1,ok,power,power,0.16666666666666666,"
          "0.8474999734759336,1.4127442775523547,1.1846398926178134,1.6949999469518673,0,0,0,"
          "points reversed (given from the surface down)\n" +
          "back,3,1,1,0,0.53999996,3.5322366,1.9684502,0.79999995,ok,power,power,"
          "0.16666666666666666,0.6637441017680795,2.098537998642364,1.489309491448569,"
          "0.6637441017680795,0.011504611062156396,0.17865278185345984,0.07317235574082234,"
          "\"reverse flow at 1 point; points cover 0.79999995 of the depth: ALFA and BETA are "
          "too high (the zones outside them count as still water); the fitted exponent is the "
          "most sought, 1; fewer than four points: the constant top taken instead of 3-point\"\n" +
          "turn,3,1,1,0,,,,,error: line 22: Y is not increasing (0.4 after 0.6)" + none + ",\n" +
          "level,2,1,1,0,,,,,error 6: Overflow" + none + ",all points at one height (Y 0.5)\n");
  // The failed profiles make the status 1, but they do not stop the run: the rows after them are
  // written all the same.
  EXPECT_EQ(r.status, 1);
  const quelb_test::Outcome json = run({"--batch", "--extrapolate", "--format=json"}, input);
  // In JSON the empty columns are null, not 0 or an empty string. The text sought breaks off
  // inside the notes, whose wording the CSV comparison has already covered.
  EXPECT_NE(json.out.find("{\"profile\":\"above\",\"N\":2,\"H\":1,\"B\":1,\"Z\":0,"
                          "\"VM\":1.3199999,\"ALFA\":0.71166223,\"BETA\":0.84022045,"
                          "\"covered\":1.1999999,\"status\":\"ok\",\"top\":null,\"bottom\":null,"
                          "\"exponent\":null,\"VM_full\":null,\"ALFA_full\":null,"
                          "\"BETA_full\":null,\"Q_full\":null,\"u_VM\":null,\"u_ALFA\":null,"
                          "\"u_BETA\":null,\"notes\":\"a point above the surface"),
            std::string::npos)
      << json.out;
  // The search is through the whole output, names and notes included, so no profile name in the
  // input may contain "nan" or "inf".
  for (const std::string& out : {r.out, json.out}) {
    EXPECT_EQ(out.find("nan"), std::string::npos);
    EXPECT_EQ(out.find("inf"), std::string::npos);
  }
}

// Read in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, and a caller looking for parts of it then fails on each one.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The 1/6 power law at ten mid-layer heights, its picture over the whole depth: the points with
// markers, the zones dashed, the law for reference, the results in the legend.
TEST(ExtrapolateProgram, PlotOverTheWholeDepth) {
  // The heights run from 0.05 to 0.95, and the first velocity is about 0.607. The law itself has
  // the mean 6/7, about 0.857. Straight lines between points on a curve bent this way lie slightly
  // under it, which is why the legend is expected to show 0.856.
  std::string input = "profile,H,B,Z,Y,V\n";
  for (int i = 0; i < 10; ++i) {
    const double y = (i + 0.5) / 10;
    input += "sixth,1,1,0," + console::shortest_decimal(static_cast<float>(y)) + "," +
             console::shortest_decimal(static_cast<float>(std::pow(y, 1.0 / 6))) + "\n";
  }
  // The second point lies above the surface at H 1, so this profile cannot be extended. It must
  // neither fail the run nor drop out of the picture, where its name is looked for below.
  input += "high,1,1,0,0.2,1\nhigh,1,1,0,1.5,1\n";
  const std::string svg = testing::TempDir() + "/full_depth.svg";
  const quelb_test::Outcome r = run({"--batch", "--extrapolate", "--plot", svg}, input);
  EXPECT_EQ(r.status, 0);
  const std::string picture = read_file(svg);
  for (const char* part : {"Velocity profiles over the whole depth, V/VM_full against Y/H",
                           "top power, bottom power, exponent 1/6",
                           "sixth  VM_full 0.856  ALFA_full 1.062  BETA_full 1.022",
                           "stroke-dasharray", "1/6 power law in a rectangle", "high"})
    EXPECT_NE(picture.find(part), std::string::npos) << part;
}

// ---- The model against the program, on random profiles -------------------------------------

struct RandomProfile {
  // Held as singles because the program reads its input as singles; the model then starts from
  // exactly the same values. B is 0 for a triangle and Z is 0 for a rectangle.
  float H, B, Z;
  std::vector<zones_model::Point> points;  // each a single, as the file gives it
};

// Two to twenty rising points within the depth, on a noisy power law; now and then a point at
// the bed or at the surface, or reverse flow at the lowest.
RandomProfile random_profile(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  // Spreads the values evenly over the orders of magnitude, not over the range itself: for 0.05 to
  // 20 a draw of 0.5 gives 1, not about 10. The lower limit must be above 0.
  const auto between = [&](double lo, double hi) { return lo * std::pow(hi / lo, unit(rng)); };
  for (;;) {
    RandomProfile p;
    p.H = static_cast<float>(between(0.05, 20));
    const bool triangle = unit(rng) < 0.2;
    p.B = triangle ? 0.0f : static_cast<float>(between(0.1, 50));
    // Z may be 0 only when B is not, since a section with both at 0 would have no area to divide
    // by.
    p.Z = unit(rng) < 0.4 && !triangle ? 0.0f : static_cast<float>(between(0.05, 3));
    // The draw stays below 1, so the cast gives 0 to 18 and n is 2 to 20.
    const int n = 2 + static_cast<int>(unit(rng) * 19);
    std::vector<float> ys;
    for (int i = 0; i < n; ++i)
      ys.push_back(static_cast<float>(p.H * unit(rng)));
    std::sort(ys.begin(), ys.end());
    // Done after sorting: every height already lies between 0 and H, so moving the ends outward
    // keeps the order.
    if (unit(rng) < 0.15) ys.front() = 0;
    if (unit(rng) < 0.15) ys.back() = p.H;
    const double a = between(0.1, 5), m = between(0.05, 0.6), noise = 0.1 * unit(rng);
    bool rising = true;
    for (int i = 0; i < n; ++i) {
      double v = a * std::pow(double{ys[i]}, m) * (1 + noise * (2 * unit(rng) - 1));
      if (i == 0 && unit(rng) < 0.1) v = -0.1 * a;
      // Two heights can be equal once rounded to singles, or when the lowest is already at the
      // bed. Such a profile would be refused by the program, so it is thrown away whole and a new
      // one is drawn.
      rising = rising && (i == 0 || ys[i] > ys[i - 1]);
      p.points.push_back({ys[i], static_cast<float>(v)});
    }
    if (rising && ys.back() > 0) return p;
  }
}

// The number after "KEY": in a JSON line.
double json_number(const std::string& line, const std::string& key) {
  // The quotes and the colon belong to what is sought, so "VM" does not stop at "VM_full". The 3
  // skips those same three characters: for VM_full the number begins 10 characters on. It ends at
  // the next comma or brace.
  const std::size_t at = line.find("\"" + key + "\":");
  EXPECT_NE(at, std::string::npos) << key << " in " << line;
  return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

// Each method once, each kind of exponent: the columns within 1e-12 of the model computed with
// the exponent the program used, a fitted one within 1e-6 of the model's own fit, and with a
// fit the spread of the six combinations; on one thread, on two and on eight the same bytes.
TEST(ExtrapolateProgram, RandomProfilesAgainstTheModel) {
  using calc::zones::Bottom;
  using calc::zones::Methods;
  using calc::zones::Top;
  // The fixed seed gives the same profiles on every run, so a failure can be repeated.
  std::mt19937_64 rng(26);
  std::vector<RandomProfile> profiles;
  std::string input = "profile,H,B,Z,Y,V\n";
  // The shortest decimal that reads back as the same single, so writing the profile as text loses
  // nothing between the model and the program.
  const auto text = [](float x) { return console::shortest_decimal(x); };
  for (int k = 0; k < zones_model::kRandomCases / 4; ++k) {
    profiles.push_back(random_profile(rng));
    const RandomProfile& p = profiles.back();
    for (const zones_model::Point& q : p.points)
      input += "r" + std::to_string(k) + "," + text(p.H) + "," + text(p.B) + "," + text(p.Z) + "," +
               text(static_cast<float>(q.Y)) + "," + text(static_cast<float>(q.V)) + "\n";
  }
  // Each pair is given twice, as the option's text and as the model's values, and the two must
  // name the same methods. The fixed exponents include the usual 1/6 and the highest one allowed,
  // 1.
  const struct {
    const char* methods;
    Methods model;
    const char* exponent;
  } runs[] = {
      {"power/power", {Top::kPower, Bottom::kPower}, "0.16666666666666666"},
      {"constant/no-slip", {Top::kConstant, Bottom::kNoSlip}, "0.3"},
      {"3-point/no-slip", {Top::kThreePoint, Bottom::kNoSlip}, "1"},
      {"power/no-slip", {Top::kPower, Bottom::kNoSlip}, "fit"},
      {"constant/power", {Top::kConstant, Bottom::kPower}, "fit"},
      {"3-point/power", {Top::kThreePoint, Bottom::kPower}, "fit"},
  };
  for (const auto& c : runs) {
    SCOPED_TRACE(std::string(c.methods) + " " + c.exponent);
    const std::vector<std::string> args = {"--batch", "--format=json",
                                           std::string("--extrapolate=") + c.methods, "--exponent",
                                           c.exponent};
    std::vector<std::string> one_thread = args;
    one_thread.insert(one_thread.end(), {"--jobs", "1"});
    const quelb_test::Outcome r = run(one_thread, input);
    // A status of 2 would mean refused options and no rows to read. A 1 is let through here
    // because the status of each row is asserted below.
    ASSERT_LE(r.status, 1) << r.err;
    // The same bytes whatever the number of threads the profiles are extended on.
    for (const char* jobs : {"2", "8"}) {
      std::vector<std::string> threads = args;
      threads.insert(threads.end(), {"--jobs", jobs});
      // Compared inside EXPECT_TRUE, so a failure prints the number of jobs and not two complete
      // outputs.
      EXPECT_TRUE(run(threads, input).out == r.out) << "--jobs " << jobs << " wrote other rows";
    }
    std::istringstream lines(r.out);
    std::string line;
    const bool fit = std::string(c.exponent) == "fit";
    for (const RandomProfile& p : profiles) {
      // Rows are matched to profiles by position alone, so the program has to write one line for
      // each profile, in the order of the input, whatever the number of threads.
      ASSERT_TRUE(std::getline(lines, line));
      ASSERT_NE(line.find("\"status\":\"ok\""), std::string::npos) << line;
      zones_model::Profile model;
      model.H = p.H;
      model.B = p.B;
      model.Z = p.Z;
      model.points = p.points;
      // Taken from the row and passed to the model, so a small difference between the two fits,
      // allowed up to 1e-6, does not spoil the much closer comparison of the columns.
      const double m = json_number(line, "exponent");
      if (fit) {
        EXPECT_NEAR(m, static_cast<double>(zones_model::fitted_exponent(model)), 1e-6) << line;
      } else {
        // Exact equality is right here: a given exponent is not computed, only read and written
        // back.
        EXPECT_EQ(m, std::strtod(c.exponent, nullptr));
      }
      const zones_model::Coefficients want =
          zones_model::coefficients(model, zones_model::integrals(model, c.model, m));
      ASSERT_TRUE(zones_model::agrees("VM_full", json_number(line, "VM_full"), want.VM)) << line;
      ASSERT_TRUE(zones_model::agrees("ALFA_full", json_number(line, "ALFA_full"), want.ALFA));
      ASSERT_TRUE(zones_model::agrees("BETA_full", json_number(line, "BETA_full"), want.BETA));
      ASSERT_TRUE(zones_model::agrees("Q_full", json_number(line, "Q_full"), want.Q));
      // The combinations marked as fitted need the fitted exponent, and the row shows it only when
      // a fit was asked for. With a fixed exponent m is just the value given, so the spread cannot
      // be worked out from it.
      if (!fit) continue;
      std::vector<LD> VM, ALFA, BETA;
      for (const calc::zones::Combination& combination : calc::zones::kSpreadCombinations) {
        // Uses the methods of the combination and not those of the run, so the three runs with a
        // fit must all arrive at the same spread for a profile. A combination that is not fitted
        // takes the default exponent even here.
        const zones_model::Coefficients x = zones_model::coefficients(
            model, zones_model::integrals(model, combination.methods,
                                          combination.fitted ? m : calc::zones::kDefaultExponent));
        VM.push_back(x.VM);
        ALFA.push_back(x.ALFA);
        BETA.push_back(x.BETA);
      }
      ASSERT_TRUE(zones_model::spread_agrees("u_VM", json_number(line, "u_VM"), VM));
      ASSERT_TRUE(zones_model::spread_agrees("u_ALFA", json_number(line, "u_ALFA"), ALFA));
      ASSERT_TRUE(zones_model::spread_agrees("u_BETA", json_number(line, "u_BETA"), BETA));
    }
  }
}

}  // namespace
