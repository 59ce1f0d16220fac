// The batch form in-process, on files held in strings: its rows, its faults, its exit status,
// and the plot.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calc/batch/batch_run.h"
#include "calc/batch/csv/csv_reader.h"
#include "calc/batch/profile_reader.h"
#include "tests/support/doubles.h"
#include "tests/support/string_files.h"

namespace calc::batch {
namespace {

using quelb_test::StringFiles;

struct Ran {
  int status;
  std::string out, err;
};

// Leaves options.files empty, and the batch then reads the entry "-", which messages call standard
// input. The shown character set is fixed to UTF-8, so the expected text does not depend on the
// locale.
Ran run(const std::string& input, Format format = Format::kCsv) {
  StringFiles files;
  files.files["-"] = input;
  quelb_test::StringSink out, err;
  BatchOptions options;
  options.format = format;
  const int status = run_batch(options, files, out, err, console::ShownCharset::kUtf8);
  return {status, out.text, err.text};
}

// Separated by commas, so it fits inputs that use commas; the semicolon and tab tests spell out
// their own header.
constexpr const char* kHeader = "profile,N,H,B,Z,VM,ALFA,BETA,covered,status,notes\n";
// Traced by hand: the widths B + 2 Z Y at the three points are 2, 3 and 4, and the area (B + Z H)
// H is 3. Trapezoids over V times width (2, 4.5, 8) give 1.625 + 3.125 = 4.75, so VM = 4.75 / 3 =
// 1.58333. The same sums with V cubed give 13.5625, and 13.5625 / (VM cubed times 3) = 1.13894 is
// ALFA; with V squared they give 7.875 and BETA 1.04709. The text ends with a line end so that
// tests can append rows.
const std::string kWorked =
    "profile,H,B,Z,Y,V\n"
    "ex,1,2,1,0,1\n"
    "ex,1,2,1,.5,1.5\n"
    "ex,1,2,1,1,2\n";

// The second profile has Z = 0 and one velocity throughout, so the integral 1 * 5 * 2 equals the
// area 10, and VM, ALFA and BETA all come to exactly 1.
TEST(BatchRun, WorkedExampleAndTheRectangle) {
  const Ran r = run(kWorked + "u,2,5,0,0,1\nu,2,5,0,2,1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok,\n"
                       "u,2,2,5,0,1,1,1,1,ok,\n");
  EXPECT_EQ(r.err, "");
}

// One input joins several tolerances: a byte order mark before the header, CRLF line ends, an
// empty line between rows, and an unknown column whose quoted value holds a comma. If that comma
// split the field, each later value in its row would move one column over.
TEST(BatchRun, ColumnsInAnyOrderAndCaseOthersPassedOver) {
  const Ran r =
      run("\xEF\xBB\xBF"
          "note,v,Y,z,b,h,PROFILE\r\n"
          "x,1,0,1,2,1,ex\r\n\r\n"
          "\"a, b\",1.5,.5,1,2,1,ex\r\n"
          ",2,1,1,2,1,ex\r\n");
  EXPECT_EQ(r.out, std::string(kHeader) + "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok,\n");
}

// The output takes both the separator and the decimal sign from the input. Profile "half" spans Y
// 0.1 to 0.9 of H = 1, so covered is 0.8, which prints as 0,79999995 in single precision. With V =
// 1, VM is also 0.8, and ALFA = 1 / 0.8 squared = 1.5625 while BETA = 1 / 0.8 = 1.25. The comma
// inside the note needs no quotes because the separator is a semicolon.
TEST(BatchRun, SemicolonsAndDecimalCommasComeBackSo) {
  const Ran r =
      run("profile;H;B;Z;Y;V\nex;1;2;1;0;1\nex;1;2;1;0,5;1,5\nex;1;2;1;1;2\n"
          "half;1;2;1;0,1;1\nhalf;1;2;1;0,9;1\n");
  EXPECT_EQ(r.out,
            "profile;N;H;B;Z;VM;ALFA;BETA;covered;status;notes\n"
            "ex;3;1;2;1;1,5833334;1,1389414;1,0470914;1;ok;\n"
            "half;2;1;2;1;0,79999995;1,5625002;1,2500001;0,79999995;ok;points cover 0,79999995 "
            "of the depth: ALFA and BETA are too high (the zones outside them count as still "
            "water)\n");
}

// The empty notes field still gets its separator, so an ok row ends in a tab.
TEST(BatchRun, Tabs) {
  const Ran r = run("profile\tH\tB\tZ\tY\tV\nu\t2\t5\t0\t0\t1\nu\t2\t5\t0\t2\t1\n");
  EXPECT_EQ(r.out,
            "profile\tN\tH\tB\tZ\tVM\tALFA\tBETA\tcovered\tstatus\tnotes\n"
            "u\t2\t2\t5\t0\t1\t1\t1\t1\tok\t\n");
}

TEST(BatchRun, FaultsEndTheirProfileOnly) {
  std::string input = "profile,H,B,Z,Y,V\n";
  for (int k = 0; k < 21; ++k)
    input += "long,1,1,0," + std::to_string(k) + ",1\n";
  input +=
      "dry,0,2,1,0,1\ndry,0,2,1,1,1\n"      // A = 0: division by zero
      "flat,1,2,1,.5,1\nflat,1,2,1,.5,1\n"  // no height step: VM = 0, ALFA = 0 / 0
      "one,1,2,1,0,1\n"
      "big,1,1,0,0,1e20\nbig,1,1,0,1,1\n"  // W2 overflows
      "changes,1,2,1,0,1\nchanges,1.5,2,1,1,1\n"
      "word,1,2,1,0,1\nword,1,2,1,1,fast\n"
      "short,1,2,1,0\n"
      "empty,1,2,1,,1\n"
      "ctl,1,2,1,0,\"1\x1b[2J\"\n"
      "huge,1,2,1,0,1e39\n"
      "mark,1,2,1,0,1%5\n"
      "ok,2,5,0,0,1\nok,2,5,0,2,1\n";
  const Ran r = run(input);
  EXPECT_EQ(r.status, 1);
  // Two kinds of failure appear here. A numbered error leaves its cause in notes, while a field
  // that cannot be used puts its place and reason in status and leaves notes empty. Both keep N,
  // H, B and Z and leave the four results blank. N counts the faulty row too, and H, B and Z come
  // from the first row, so "changes" shows H 1 and not 1.5. A status holding a comma or a quote is
  // quoted, with its inner quotes doubled.
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "long,21,1,1,0,,,,,error 9: Subscript out of range,at most 20 points\n"
                       "dry,2,0,2,1,,,,,error 11: Division by zero,H is 0: the section has no "
                       "area\n"
                       "flat,2,1,2,1,,,,,error 6: Overflow,all points at one height (Y 0.5)\n"
                       "one,1,1,2,1,,,,,error 6: Overflow,a profile needs two points\n"
                       "big,2,1,1,0,,,,,error 6: Overflow,V 1E+20 at line 28 is too large: its "
                       "square or cube times the width is beyond the range of a single\n"
                       "changes,2,1,2,1,,,,,\"error: line 31, column 2: H \"\"1.5\"\" differs "
                       "from the profile's first row (1)\",\n"
                       "word,2,1,2,1,,,,,\"error: line 33, column 6: V \"\"fast\"\" is not a "
                       "number\",\n"
                       "short,1,1,2,1,,,,,\"error: line 34, column 6: no V field\",\n"
                       "empty,1,1,2,1,,,,,\"error: line 35, column 5: Y is empty\",\n"
                       "ctl,1,1,2,1,,,,,\"error: line 36, column 6: V \"\"1\\x1b[2J\"\" is not a "
                       "number\",\n"
                       "huge,1,1,2,1,,,,,\"error: line 37, column 6: V \"\"1e39\"\": Overflow\",\n"
                       "mark,1,1,2,1,,,,,\"error: line 38, column 6: V \"\"1%5\"\" is not a "
                       "number\",\n"
                       "ok,2,2,5,0,1,1,1,1,ok,\n");
}

// Each note with the rows that call for it. A note changes neither the numbers nor the status:
// the profile from the surface down is the worked example's.
TEST(BatchRun, NotesSayWhatTheDataSays) {
  const struct {
    std::string rows, want;
  } cases[] = {
      {"sd,1,2,1,1,2\nsd,1,2,1,.5,1.5\nsd,1,2,1,0,1\n",
       "sd,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok,points reversed (given from the surface "
       "down)\n"},
      {"t,1,2,1,1,2\nt,1,2,1,.5,1.5\nt,1,2,1,.5,1.5\nt,1,2,1,0,1\n",
       "t,4,1,2,1,1.5833334,1.1389414,1.0470914,1,ok,points reversed (given from the surface "
       "down); two points at one height: Y 0.5 at lines 3 and 4\n"},
      {"t,1,2,0,0,1\nt,1,2,0,0,1\nt,1,2,0,.5,1\nt,1,2,0,.5,1\nt,1,2,0,1,1\n",
       "t,5,1,2,0,1,1,1,1,ok,2 pairs of points at one height: the first Y 0 at lines 2 and 3\n"},
      {"b,1,2,0,-0.1,1\nb,1,2,0,1,1\n",
       "b,2,1,2,0,1.1,0.82644624,0.9090909,1.1,ok,a point below the bed: Y -0.1 at line 2\n"},
      {"b,1,2,0,-0.1,1\nb,1,2,0,-0.05,1\nb,1,2,0,1,1\n",
       "b,3,1,2,0,1.0999999,0.8264464,0.909091,1.1,ok,2 points below the bed: the first Y -0.1 "
       "at line 2\n"},
      {"a,1,2,0,0,1\na,1,2,0,1.2,1\na,1,2,0,1.5,1\n",
       "a,3,1,2,0,1.5,0.44444445,0.6666667,1.5,ok,2 points above the surface (H 1): the first Y "
       "1.2 at line 3\n"},
      {"e,1,2,0,0,-1\ne,1,2,0,0.5,1.02\ne,1,2,0,1,-0.9\n",
       "e,3,1,2,0,0.034999996,2293.9707,794.04095,1,ok,reverse flow at 2 points; mean velocity "
       "near zero: ALFA and BETA are not meaningful\n"},
      {"r,1,2,0,0,-0.1\nr,1,2,0,1,1\n",
       "r,2,1,2,0,0.45,5.481482,2.4938273,1,ok,reverse flow at 1 point\n"},
      {"c,1,2,0,0.2,1\nc,1,2,0,0.82,1\n",
       "c,2,1,2,0,0.62,2.6014569,1.6129032,0.62,ok,points cover 0.62 of the depth: ALFA and BETA "
       "are too high (the zones outside them count as still water)\n"},
      {"n,1,-5,0,0,1\nn,1,-5,0,1,1\n",
       "n,2,1,-5,0,1,1,1,1,ok,the section's area (B + Z H) H is negative\n"},
      // The data's cause of the dialogue's error.
      {"o,1,2,1,.5,1\n", "o,1,1,2,1,,,,,error 6: Overflow,a profile needs two points\n"},
      {"d,0,2,1,0,1\nd,0,2,1,1,1\n",
       "d,2,0,2,1,,,,,error 11: Division by zero,H is 0: the section has no area\n"},
      {"d,1,0,0,0,1\nd,1,0,0,1,1\n",
       "d,2,1,0,0,,,,,error 6: Overflow,the section has no area: (B + Z H) H is 0\n"},
      {"f,1,2,1,.5,1\nf,1,2,1,.5,2\n",
       "f,2,1,2,1,,,,,error 6: Overflow,all points at one height (Y 0.5)\n"},
      {"s,1,2,0,0,0\ns,1,2,0,1,0\n",
       "s,2,1,2,0,,,,,error 6: Overflow,the mean velocity is 0: ALFA and BETA cannot be "
       "computed\n"},
      {"v,1,1,0,1,1\nv,1,1,0,0,1e20\n",
       "v,2,1,1,0,,,,,error 6: Overflow,V 1E+20 at line 3 is too large: its square or cube times "
       "the width is beyond the range of a single; points reversed (given from the surface "
       "down)\n"},
      {"w,1e20,1e20,1e20,0,1\nw,1e20,1e20,1e20,1,1\n",
       "w,2,1E+20,1E+20,1E+20,,,,,error 6: Overflow,the section's area is beyond the range of a "
       "single\n"},
      {"q,1000,1,0,0,1e12\nq,1000,1,0,1000,1e12\n",
       "q,2,1000,1,0,,,,,error 6: Overflow,the integrals of the velocities' powers times the "
       "width are beyond the range of a single\n"},
  };
  // Where several notes apply they share one field, joined by "; ", and the cause of an error
  // stands before the other remarks, as in "v".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    const Ran r = run("profile,H,B,Z,Y,V\n" + c.rows);
    EXPECT_EQ(r.out, kHeader + c.want);
    // The expected status is read from the expected row: each case holds one profile, so a row
    // marked ok means 0 and an error row means 1.
    EXPECT_EQ(r.status, c.want.find(",ok,") != std::string::npos ? 0 : 1);
  }
  // More points than the columns hold: the dialogue's error, however many (the rows are not
  // held), and the profiles after it computed.
  std::string many = "profile,H,B,Z,Y,V\n";
  // All these points lie at Y 0.5, which would also call for the one-height message, so the case
  // shows that too many points is the error reported. N must still count the full million.
  for (int k = 0; k < 1000000; ++k)
    many += "m,1,2,0,0.5,1\n";
  const Ran r = run(many + "u,2,5,0,0,1\nu,2,5,0,2,1\n");
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "m,1000000,1,2,0,,,,,error 9: Subscript out of range,at most 20 points\n"
                       "u,2,2,5,0,1,1,1,1,ok,\n");
}

// The new reasons a profile is not computed, each ending its profile only.
TEST(BatchRun, HeightsBothWaysRowsApartAndLongNames) {
  // A name this long still arrives as a field but is refused as a profile name; the row shows its
  // first kLongestName characters followed by "...".
  const std::string long_name(kLongestField, 'x');
  const Ran r =
      run("profile,H,B,Z,Y,V\n"
          "zig,1,2,0,0,1\nzig,1,2,0,0.5,1\nzig,1,2,0,0.3,1\nzig,1,2,0,0.8,1\n"
          "zag,1,2,0,1,1\nzag,1,2,0,0.5,1\nzag,1,2,0,0.5,1\nzag,1,2,0,0.7,1\n"
          "ok,2,5,0,0,1\nok,2,5,0,2,1\n"
          "zig,1.5,2,0,0,1\nzig,1.5,2,0,1,1\n" +
          long_name + ",1,2,0,0,1\n" + long_name + ",1,2,0,1,1\n" + "ok,2,5,0,0,1\n");
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "zig,4,1,2,0,,,,,error: line 4: Y is not increasing (0.3 after 0.5),\n"
                       "zag,4,1,2,0,,,,,error: line 9: Y is not decreasing (0.7 after 0.5),\n"
                       "ok,2,2,5,0,1,1,1,1,ok,\n"
                       "zig,2,1.5,2,0,,,,,\"error: line 12: the rows of profile \"\"zig\"\" are "
                       "not together (first at line 2)\",\n" +
                       std::string(kLongestName, 'x') +
                       "...,2,1,2,0,,,,,\"error: line 14, column 1: profile: longer than 1024 "
                       "bytes\",\n"
                       "ok,1,2,5,0,,,,,\"error: line 16: the rows of profile \"\"ok\"\" are not "
                       "together (first at line 10)\",\n");
  EXPECT_EQ(r.status, 1);
}

// A header that cannot be taken ends its file with the reason; the other files are read.
TEST(BatchRun, HeadersThatCannotBeTaken) {
  // Each input is the start of a file and its reason is the text expected after the file's name. A
  // unit in parentheses or brackets is accepted as part of a heading, so the first two cases fail
  // just because the units differ, and the third because its unit has neither.
  const struct {
    std::string input, reason;
  } cases[] = {
      {"profile,H (m),B (m),Z,Y (cm),V\n",
       "H is in m and Y in cm: the lengths H, B and Y take one unit (nothing is converted)"},
      {"profile,H,B [ft],Z,Y (m),V\n",
       "B is in ft and Y in m: the lengths H, B and Y take one unit (nothing is converted)"},
      {"profile,H,B,Z,Y,V m/s\n",
       "the header line names no column V: column 6, \"V m/s\", is not read as V (a unit goes "
       "after the name in parentheses or brackets, as in \"V (unit)\" or \"V [unit]\")"},
      {"sep=\nprofile,H,B,Z,Y,V\n", "line 1: \"sep=\" names no separator"},
      {"sep=;,\nprofile;H;B;Z;Y;V\n",
       "line 1: \"sep=;,\" names more than one character as the separator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    StringFiles files;
    // A sound data row follows the bad header; its absence from the output shows that the rest of
    // that file is not computed.
    files.files["bad.csv"] = c.input + "ex,1,2,1,0,1\n";
    files.files["good.csv"] = kWorked;
    quelb_test::StringSink out, err;
    BatchOptions options;
    options.files = {"bad.csv", "good.csv"};
    // The status is 2 although good.csv is computed in full, so a caller can tell an input that
    // was not taken from a profile that failed.
    EXPECT_EQ(run_batch(options, files, out, err, console::ShownCharset::kUtf8), 2);
    EXPECT_EQ(out.text, std::string(kHeader) + "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok,\n");
    EXPECT_EQ(err.text, "quelb: bad.csv: " + c.reason + "\n");
  }
}

// With more than one input, each place names its file; with one, none does.
TEST(BatchRun, SeveralFilesNameTheirFileInPlaces) {
  StringFiles files;
  // Holds one profile that only earns a note and one with a bad field, because places are written
  // both in notes and in status.
  files.files["a.csv"] = "profile,H,B,Z,Y,V\nx,1,2,0,-0.1,1\nx,1,2,0,1,1\ny,1,2,0,0,z\n";
  files.files["-"] = "profile,H,B,Z,Y,V\np,1,2,0,0,1\np,1,2,0,0.5,1\np,1,2,0,0.2,1\n";
  quelb_test::StringSink out, err;
  BatchOptions options;
  options.files = {"a.csv", "-"};
  EXPECT_EQ(run_batch(options, files, out, err, console::ShownCharset::kUtf8), 1);
  EXPECT_EQ(out.text, std::string(kHeader) +
                          "x,2,1,2,0,1.1,0.82644624,0.9090909,1.1,ok,a point below the bed: "
                          "Y -0.1 at a.csv line 2\n"
                          "y,1,1,2,0,,,,,\"error: a.csv line 4, column 6: V \"\"z\"\" is not a "
                          "number\",\n"
                          "p,3,1,2,0,,,,,error: standard input line 4: Y is not increasing (0.2 "
                          "after 0.5),\n");
  // The same file is run again by itself, and its places must now lack the name.
  options.files = {"a.csv"};
  // The sink keeps adding to its text, so the first run's output has to be dropped before the
  // second is searched.
  out.text.clear();
  EXPECT_EQ(run_batch(options, files, out, err, console::ShownCharset::kUtf8), 1);
  EXPECT_NE(out.text.find("\"error: line 4, column 6: V"), std::string::npos) << out.text;
}

// A field's number is kept while its text repeats: another text of the same number, a text
// coming back, and a bad field repeated in the next profile, each reported at its own line.
TEST(BatchRun, RepeatedFieldsReadAsTheirFirst) {
  const Ran r =
      run("profile,H,B,Z,Y,V\n"
          "same,1,2,1,0,1\nsame,1.0,2,1,0.5,1\nsame,1,2,1,1,1\n"
          "w1,1,2,1,0,fast\nw2,1,2,1,0,fast\n"
          "back,1,2,1,0,1\nback,2,2,1,1,1\n");
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "same,3,1,2,1,1,1,1,1,ok,\n"
                       "w1,1,1,2,1,,,,,\"error: line 5, column 6: V \"\"fast\"\" is not a "
                       "number\",\n"
                       "w2,1,1,2,1,,,,,\"error: line 6, column 6: V \"\"fast\"\" is not a "
                       "number\",\n"
                       "back,2,1,2,1,,,,,\"error: line 8, column 2: H \"\"2\"\" differs from the "
                       "profile's first row (1)\",\n");
}

// After UTF-8 text a byte that is not UTF-8 is kept as it is, so shown as \xNN, and the file is
// told to mix encodings.
TEST(BatchRun, NamesAreShownWithoutControlCharacters) {
  const Ran r =
      run("profile,H,B,Z,Y,V\n"
          "S\xc3\xa3o,2,5,0,0,1\nS\xc3\xa3o,2,5,0,2,1\n"
          "\"a\x07\\\"\"\r\nb;\xff\",2,5,0,0,1\n\"a\x07\\\"\"\r\nb;\xff\",2,5,0,2,1\n");
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "S\xc3\xa3o,2,2,5,0,1,1,1,1,ok,\n"
                       "\"a\\x07\\\\\"\"\\x0d\\x0ab;\\xff\",2,2,5,0,1,1,1,1,ok,\n");
  EXPECT_EQ(r.err,
            "quelb: standard input: line 5: not UTF-8, though line 2 is: the text mixes "
            "encodings, read as UTF-8 (the other bytes shown as \\xNN)\n");
  // Mixed encodings are reported on the error stream but do not count as a failure.
  EXPECT_EQ(r.status, 0);
}

TEST(BatchRun, JsonLines) {
  // The name in the third profile is q, a quote and one backslash. Showing it doubles the
  // backslash and JSON escaping doubles it again, so four appear in the output. In "rev" each
  // velocity is -1: the cubes and VM cubed are both negative, so ALFA is still 1.
  const Ran r = run(kWorked +
                        "dry,0,2,1,0,1\ndry,0,2,1,1,1\n\"q\"\"\\\",1,2,1,0,x\n"
                        "rev,2,5,0,2,-1\nrev,2,5,0,0,-1\n",
                    Format::kJson);
  // There is no header line, results that were not computed are null where CSV leaves them blank,
  // and notes is an empty string when there is nothing to say.
  EXPECT_EQ(
      r.out,
      "{\"profile\":\"ex\",\"N\":3,\"H\":1,\"B\":2,\"Z\":1,\"VM\":1.5833334,"
      "\"ALFA\":1.1389414,\"BETA\":1.0470914,\"covered\":1,\"status\":\"ok\",\"notes\":\"\"}\n"
      "{\"profile\":\"dry\",\"N\":2,\"H\":0,\"B\":2,\"Z\":1,\"VM\":null,\"ALFA\":null,"
      "\"BETA\":null,\"covered\":null,\"status\":\"error 11: Division by zero\","
      "\"notes\":\"H is 0: the section has no area\"}\n"
      "{\"profile\":\"q\\\"\\\\\\\\\",\"N\":1,\"H\":1,\"B\":2,\"Z\":1,\"VM\":null,"
      "\"ALFA\":null,\"BETA\":null,\"covered\":null,"
      "\"status\":\"error: line 7, column 6: V \\\"x\\\" is not a number\",\"notes\":\"\"}\n"
      "{\"profile\":\"rev\",\"N\":2,\"H\":2,\"B\":5,\"Z\":0,\"VM\":-1,\"ALFA\":1,"
      "\"BETA\":1,\"covered\":1,\"status\":\"ok\",\"notes\":\"points reversed (given from "
      "the surface down); reverse flow at 2 points\"}\n");
}

// A profile's row is out before more input is waited for once the profile has ended (the next
// one has begun), with the text's decoding between them: a UTF-8 name cut between two reads.
TEST(BatchRun, RowsAreOutBeforeMoreInputIsWaitedFor) {
  // Hands over one piece per read and calls before just ahead of it, which marks the moment at
  // which the batch would wait for input.
  struct Pieces : console::ByteSource {
    std::vector<std::string> pieces;
    std::function<void(std::size_t)> before;
    std::size_t next = 0;
    std::size_t read(char* buf, std::size_t size) override {
      // The end of input returns before the callback, so three pieces give exactly three
      // snapshots.
      if (next == pieces.size()) return 0;
      before(next);
      const std::string& piece = pieces[next++];
      // Each piece is copied whole, so the caller's buffer must have room for it.
      EXPECT_LE(piece.size(), size);
      piece.copy(buf, piece.size());
      return piece.size();
    }
  };
  quelb_test::StringSink out, err;
  std::vector<std::string> seen;
  Pieces input;
  // The first piece ends in the middle of the two-byte letter in the second profile's name, and
  // the second piece begins with its other byte.
  input.pieces = {"profile,H,B,Z,Y,V\nS\xc3\xa3o,2,5,0,0,1\nS\xc3\xa3o,2,5,0,2,1\nb\xc3",
                  "\xa3,2,5,0,0,1\n", "b\xc3\xa3,2,5,0,2,1\n"};
  // Copies the output as it stands before each read.
  input.before = [&](std::size_t) { seen.push_back(out.text); };
  struct OneSource : BatchFiles {
    console::ByteSource* source;
    std::unique_ptr<console::ByteSource> open(const std::string&, std::string&) override {
      // open must hand over ownership, but the test keeps the source on its own stack, so this
      // wrapper owns nothing and forwards each read. The source has to outlive it.
      struct Borrowed : console::ByteSource {
        console::ByteSource& in;
        explicit Borrowed(console::ByteSource& s) : in(s) {}
        std::size_t read(char* buf, std::size_t size) override { return in.read(buf, size); }
      };
      return std::make_unique<Borrowed>(*source);
    }
    std::unique_ptr<PlotFile> create(const std::string&, std::string&) override { return nullptr; }
  } files;
  files.source = &input;
  EXPECT_EQ(run_batch({}, files, out, err, console::ShownCharset::kUtf8), 0);
  const std::string first = std::string(kHeader) + "S\xc3\xa3o,2,2,5,0,1,1,1,1,ok,\n";
  // Nothing is out before the first read. Before the second, just the header is: both rows of the
  // first profile have been read, but the cut name does not yet show that the profile has ended.
  // The second piece completes a row with another name, so the first profile's result must be out
  // before the third read.
  EXPECT_EQ(seen, (std::vector<std::string>{"", kHeader, first}));
  EXPECT_EQ(out.text, first + "b\xc3\xa3,2,2,5,0,1,1,1,1,ok,\n");
  // An empty error stream shows that the letter cut between two reads was not taken for a byte
  // that is not UTF-8.
  EXPECT_EQ(err.text, "");
}

TEST(BatchRun, FilesThatCannotBeRead) {
  StringFiles files;
  files.files["good.csv"] = kWorked;
  files.files["nohead.csv"] = "profile,H,B,Z,Y\n";
  files.files["empty.csv"] = "";
  quelb_test::StringSink out, err;
  BatchOptions options;
  // The good file stands between the bad ones, so reading has to continue after a failure and also
  // end properly on one. The result header appears once for the whole run, and the messages keep
  // the order of the files.
  options.files = {"missing.csv", "nohead.csv", "good.csv", "empty.csv"};
  EXPECT_EQ(run_batch(options, files, out, err, console::ShownCharset::kUtf8), 2);
  EXPECT_EQ(out.text, std::string(kHeader) + "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok,\n");
  EXPECT_EQ(err.text,
            "quelb: missing.csv: No such file or directory\n"
            "quelb: nohead.csv: the header line names no column V (it needs profile, H, B, Z, Y "
            "and V)\n"
            "quelb: empty.csv: no header line\n");
}

TEST(BatchRun, PlotDrawsTheFirstTwelveAndNotesTheRest) {
  StringFiles files;
  std::string input = "profile,H,B,Z,Y,V\n";
  // Fourteen profiles that can be computed, two more than the plot draws, which is where "2 more
  // are not." comes from. The first name holds characters that are special in SVG text and must
  // come out escaped.
  for (int p = 0; p < 14; ++p) {
    const std::string name = p == 0 ? "<a&b>" : "p" + std::to_string(p);
    input += name + ",1,2,1,0,1\n" + name + ",1,2,1,1,2\n";
  }
  // Not computed: one point (the dialogue's Overflow) and a field that is no number.
  input += "single,1,2,1,0.5,1\nunread,1,2,1,0,x\n";
  files.files["-"] = input;
  quelb_test::StringSink out, err;
  BatchOptions options;
  options.plot = "p.svg";
  // The status is 1 because of "single" and "unread", not because two profiles were left undrawn.
  EXPECT_EQ(run_batch(options, files, out, err, console::ShownCharset::kUtf8), 1);
  // Counts occurrences by searching again from one character past each match.
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = files.plot.find(what); at != std::string::npos;
         at = files.plot.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("<polyline"), 12u);
  EXPECT_NE(files.plot.find("&lt;a&amp;b&gt;  VM "), std::string::npos);
  EXPECT_NE(files.plot.find("2 more are not."), std::string::npos);
  EXPECT_NE(files.plot.find(">2 profiles were not computed:</text>"), std::string::npos);
  EXPECT_NE(files.plot.find(">single</text>"), std::string::npos);
  EXPECT_NE(files.plot.find(">unread</text>"), std::string::npos);
  // The same input now meets a plot file that cannot be written; the status rises from 1 to 2, so
  // the plot's failure outranks the profiles that were not computed.
  files.plot_fails = true;
  EXPECT_EQ(run_batch(options, files, out, err, console::ShownCharset::kUtf8), 2);
  EXPECT_NE(err.text.find("quelb: p.svg: No space left on device\n"), std::string::npos);
}

}  // namespace
}  // namespace calc::batch
