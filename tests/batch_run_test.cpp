// The batch form in-process, on files held in strings: its rows, its faults, its exit status,
// and the plot.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "calc/batch/batch_run.h"
#include "tests/support/doubles.h"

namespace calc::batch {
namespace {

class StringFiles : public BatchFiles {
 public:
  std::map<std::string, std::string> files;
  std::string plot;
  bool plot_fails = false;

  std::unique_ptr<console::ByteSource> open(const std::string& name, std::string& reason) override {
    const auto it = files.find(name);
    if (it == files.end()) {
      reason = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<console::StringSource>(it->second, 7);
  }
  std::unique_ptr<PlotFile> create(const std::string&, std::string&) override {
    struct Plot : PlotFile {
      explicit Plot(StringFiles& f) : files(f) {}
      std::string finish(std::string_view picture) override {
        files.plot = picture;
        return files.plot_fails ? "No space left on device" : "";
      }
      StringFiles& files;
    };
    return std::make_unique<Plot>(*this);
  }
};

struct Ran {
  int status;
  std::string out, err;
};

Ran run(const std::string& input, Format format = Format::kCsv) {
  StringFiles files;
  files.files["-"] = input;
  quelb_test::StringSink out, err;
  BatchOptions options;
  options.format = format;
  const int status = run_batch(options, files, out, err);
  return {status, out.text, err.text};
}

constexpr const char* kHeader = "profile,N,H,B,Z,VM,ALFA,BETA,covered,status\n";
const std::string kWorked =
    "profile,H,B,Z,Y,V\n"
    "ex,1,2,1,0,1\n"
    "ex,1,2,1,.5,1.5\n"
    "ex,1,2,1,1,2\n";

TEST(BatchRun, WorkedExampleAndTheRectangle) {
  const Ran r = run(kWorked + "u,2,5,0,0,1\nu,2,5,0,2,1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok\n"
                       "u,2,2,5,0,1,1,1,1,ok\n");
  EXPECT_EQ(r.err, "");
}

TEST(BatchRun, ColumnsInAnyOrderAndCaseOthersPassedOver) {
  const Ran r =
      run("\xEF\xBB\xBF"
          "note,v,Y,z,b,h,PROFILE\r\n"
          "x,1,0,1,2,1,ex\r\n\r\n"
          "\"a, b\",1.5,.5,1,2,1,ex\r\n"
          ",2,1,1,2,1,ex\r\n");
  EXPECT_EQ(r.out, std::string(kHeader) + "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok\n");
}

TEST(BatchRun, SemicolonsAndDecimalCommasComeBackSo) {
  const Ran r =
      run("profile;H;B;Z;Y;V\nex;1;2;1;0;1\nex;1;2;1;0,5;1,5\nex;1;2;1;1;2\n"
          "half;1;2;1;0,1;1\nhalf;1;2;1;0,9;1\n");
  EXPECT_EQ(r.out,
            "profile;N;H;B;Z;VM;ALFA;BETA;covered;status\n"
            "ex;3;1;2;1;1,5833334;1,1389414;1,0470914;1;ok\n"
            "half;2;1;2;1;0,79999995;1,5625002;1,2500001;0,79999995;ok\n");
}

TEST(BatchRun, Tabs) {
  const Ran r = run("profile\tH\tB\tZ\tY\tV\nu\t2\t5\t0\t0\t1\nu\t2\t5\t0\t2\t1\n");
  EXPECT_EQ(r.out,
            "profile\tN\tH\tB\tZ\tVM\tALFA\tBETA\tcovered\tstatus\n"
            "u\t2\t2\t5\t0\t1\t1\t1\t1\tok\n");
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
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "long,21,1,1,0,,,,,error 9: Subscript out of range\n"
                       "dry,2,0,2,1,,,,,error 11: Division by zero\n"
                       "flat,2,1,2,1,,,,,error 6: Overflow\n"
                       "one,1,1,2,1,,,,,error 6: Overflow\n"
                       "big,2,1,1,0,,,,,error 6: Overflow\n"
                       "changes,2,,,,,,,,\"error: line 31, column 2: H \"\"1.5\"\" differs from "
                       "the profile's first row (1)\"\n"
                       "word,2,,,,,,,,\"error: line 33, column 6: V \"\"fast\"\" is not a "
                       "number\"\n"
                       "short,1,,,,,,,,\"error: line 34, column 6: no V field\"\n"
                       "empty,1,,,,,,,,\"error: line 35, column 5: Y is empty\"\n"
                       "ctl,1,,,,,,,,\"error: line 36, column 6: V \"\"1\\x1b[2J\"\" is not a "
                       "number\"\n"
                       "huge,1,,,,,,,,\"error: line 37, column 6: V \"\"1e39\"\": Overflow\"\n"
                       "mark,1,,,,,,,,\"error: line 38, column 6: V \"\"1%5\"\" is not a "
                       "number\"\n"
                       "ok,2,2,5,0,1,1,1,1,ok\n");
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
                       "same,3,1,2,1,1,1,1,1,ok\n"
                       "w1,1,,,,,,,,\"error: line 5, column 6: V \"\"fast\"\" is not a number\"\n"
                       "w2,1,,,,,,,,\"error: line 6, column 6: V \"\"fast\"\" is not a number\"\n"
                       "back,2,,,,,,,,\"error: line 8, column 2: H \"\"2\"\" differs from the "
                       "profile's first row (1)\"\n");
}

// Past the 20 points a profile holds, its rows are still read to the first fault, which is
// the profile's when the rows before have none; a field longer than any number is refused
// (blank, it is empty) without being held.
TEST(BatchRun, RowsPastTheHeldOnesAndLongFields) {
  std::string input = "profile,H,B,Z,Y,V\n";
  // `rows` rows of 1,2,1, Y = r / 100, V = 1, with field `column` of row `at` (from 0) replaced
  // by `text`, and maybe a second such replacement.
  struct Edit {
    int at = -1, column = 0;
    std::string text;
  };
  const auto profile = [&](const std::string& name, int rows, const Edit& one, const Edit& two) {
    for (int r = 0; r < rows; ++r) {
      std::string fields[] = {name, "1", "2", "1", (r < 10 ? "0.0" : "0.") + std::to_string(r),
                              "1"};
      for (const Edit* e : {&one, &two})
        if (e->at == r) fields[e->column] = e->text;
      for (int k = 0; k < 6; ++k)
        input += (k ? "," : "") + fields[k];
      input += '\n';
    }
  };
  profile("a", 22, {21, 5, "fast"}, {});
  profile("b", 22, {2, 4, "x"}, {21, 5, "fast"});
  profile("c", 22, {20, 1, "1.5"}, {});
  profile("d", 21, {0, 5, "z"}, {});
  profile("e", 2, {1, 5, std::string(300, 'x')}, {});
  profile("f", 2, {1, 4, std::string(300, ' ')}, {});
  profile("g", 2, {1, 4, std::string(300, ' ') + "1"}, {});
  profile("h", 21, {20, 5, std::string(300, ' ')}, {});
  profile("i", 23, {22, 1, "1.0"}, {});
  const Ran r = run(input);
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "a,22,,,,,,,,\"error: line 23, column 6: V \"\"fast\"\" is not a number\"\n"
                       "b,22,,,,,,,,\"error: line 26, column 5: Y \"\"x\"\" is not a number\"\n"
                       "c,22,,,,,,,,\"error: line 66, column 2: H \"\"1.5\"\" differs from the "
                       "profile's first row (1)\"\n"
                       "d,21,,,,,,,,\"error: line 68, column 6: V \"\"z\"\" is not a number\"\n"
                       "e,2,,,,,,,,\"error: line 90, column 6: V: longer than 255 characters\"\n"
                       "f,2,,,,,,,,\"error: line 92, column 5: Y is empty\"\n"
                       "g,2,,,,,,,,\"error: line 94, column 5: Y: longer than 255 characters\"\n"
                       "h,21,,,,,,,,\"error: line 115, column 6: V is empty\"\n"
                       "i,23,1,2,1,,,,,error 9: Subscript out of range\n");
}

TEST(BatchRun, NamesAreShownWithoutControlCharacters) {
  const Ran r =
      run("profile,H,B,Z,Y,V\n\"a\x07\\\"\"\r\nb;\xff\",2,5,0,0,1\n\"a\x07\\\"\"\r\nb;\xff\",2,5,0,"
          "2,1\n"
          "S\xc3\xa3o,2,5,0,0,1\nS\xc3\xa3o,2,5,0,2,1\n");
  EXPECT_EQ(r.out, std::string(kHeader) +
                       "\"a\\x07\\\\\"\"\\x0d\\x0ab;\\xff\",2,2,5,0,1,1,1,1,ok\n"
                       "S\xc3\xa3o,2,2,5,0,1,1,1,1,ok\n");
}

TEST(BatchRun, JsonLines) {
  const Ran r =
      run(kWorked + "dry,0,2,1,0,1\ndry,0,2,1,1,1\n\"q\"\"\\\",1,2,1,0,x\n", Format::kJson);
  EXPECT_EQ(r.out,
            "{\"profile\":\"ex\",\"N\":3,\"H\":1,\"B\":2,\"Z\":1,\"VM\":1.5833334,"
            "\"ALFA\":1.1389414,\"BETA\":1.0470914,\"covered\":1,\"status\":\"ok\"}\n"
            "{\"profile\":\"dry\",\"N\":2,\"H\":0,\"B\":2,\"Z\":1,\"VM\":null,\"ALFA\":null,"
            "\"BETA\":null,\"covered\":null,\"status\":\"error 11: Division by zero\"}\n"
            "{\"profile\":\"q\\\"\\\\\\\\\",\"N\":1,\"H\":null,\"B\":null,\"Z\":null,\"VM\":null,"
            "\"ALFA\":null,\"BETA\":null,\"covered\":null,"
            "\"status\":\"error: line 7, column 6: V \\\"x\\\" is not a number\"}\n");
}

TEST(BatchRun, FilesThatCannotBeRead) {
  StringFiles files;
  files.files["good.csv"] = kWorked;
  files.files["nohead.csv"] = "profile,H,B,Z,Y\n";
  files.files["empty.csv"] = "";
  quelb_test::StringSink out, err;
  BatchOptions options;
  options.files = {"missing.csv", "nohead.csv", "good.csv", "empty.csv"};
  EXPECT_EQ(run_batch(options, files, out, err), 2);
  EXPECT_EQ(out.text, std::string(kHeader) + "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok\n");
  EXPECT_EQ(err.text,
            "quelb: missing.csv: No such file or directory\n"
            "quelb: nohead.csv: the header line names no column V (it needs profile, H, B, Z, Y "
            "and V)\n"
            "quelb: empty.csv: no header line\n");
}

TEST(BatchRun, PlotDrawsTheFirstTwelveAndNotesTheRest) {
  StringFiles files;
  std::string input = "profile,H,B,Z,Y,V\n";
  for (int p = 0; p < 14; ++p) {
    const std::string name = p == 0 ? "<a&b>" : "p" + std::to_string(p);
    input += name + ",1,2,1,0,1\n" + name + ",1,2,1,1,2\n";
  }
  files.files["-"] = input;
  quelb_test::StringSink out, err;
  BatchOptions options;
  options.plot = "p.svg";
  EXPECT_EQ(run_batch(options, files, out, err), 0);
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = files.plot.find(what); at != std::string::npos;
         at = files.plot.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("<polyline"), 12u);
  EXPECT_NE(files.plot.find("&lt;a&amp;b&gt;  ALFA "), std::string::npos);
  EXPECT_NE(files.plot.find("2 more are not."), std::string::npos);
  files.plot_fails = true;
  EXPECT_EQ(run_batch(options, files, out, err), 2);
  EXPECT_NE(err.text.find("quelb: p.svg: No space left on device\n"), std::string::npos);
}

}  // namespace
}  // namespace calc::batch
