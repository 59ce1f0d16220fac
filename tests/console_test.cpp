#include "console/console.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/doubles.h"
#include "tests/support/screen_text.h"

namespace console {
namespace {

constexpr Ending kEnd = Ending::kStatementEnd;

using quelb_test::padded;
using NoPrinter = quelb_test::MemoryPrinter;

// A console on virtual devices; `redirected` sends output to a string as a redirected
// standard output does.
struct VirtualConsole {
  explicit VirtualConsole(bool redirected_in = false, bool redirected_out = false)
      : con(Devices{keys, display, out, printer, redirected_in, redirected_out, 0}) {
    con.clear_screen();
  }
  // Runs `body` as the program would, returning the exit status of its end.
  template <typename Body>
  int run(Body body) {
    try {
      body();
      end_program();
    } catch (const ProgramEnding& e) {
      return con.finish(e);
    }
  }
  ScriptedKeyboard keys;
  NullDisplay display;
  StringSink out;
  NoPrinter printer;
  Console con;
};

TEST(ReadValue, AcceptsANumberAndEndsTheLine) {
  VirtualConsole v;
  v.keys.push_text("1.5\r");
  float x = 0;
  v.con.read_value("H=", x);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(v.con.screen().row_text(1), padded("H=? 1.5"));
  EXPECT_EQ(v.con.screen().cursor_row(), 2);
  EXPECT_EQ(v.con.screen().cursor_col(), 1);
}

TEST(ReadValue, RefusesTrailingCharactersAndAsksAgainWithTheWholePrompt) {
  VirtualConsole v;
  v.keys.push_text("1,5\r2\r");
  float x = 7;
  v.con.read_value("N=", x);
  EXPECT_EQ(x, 2.0f);
  const Screen& s = v.con.screen();
  EXPECT_EQ(s.row_text(1), padded("N=? 1,5"));
  EXPECT_EQ(s.row_text(2), padded(""));
  EXPECT_EQ(s.row_text(3), padded("Redo from start"));
  EXPECT_EQ(s.row_text(4), padded("N=? 2"));
}

TEST(ReadValue, ShowsTheConversionErrorBeforeRedoFromStart) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {{"1E39", "Overflow"}, {"1.5%", "Type mismatch"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    VirtualConsole v;
    v.keys.push_text(std::string(c.typed) + "\r3\r");
    float x = 0;
    v.con.read_value("N=", x);
    EXPECT_EQ(x, 3.0f);
    const Screen& s = v.con.screen();
    EXPECT_EQ(s.row_text(1), padded(std::string("N=? ") + c.typed));
    EXPECT_EQ(s.row_text(2), padded(""));
    EXPECT_EQ(s.row_text(3), padded(c.message));
    EXPECT_EQ(s.row_text(4), padded("Redo from start"));
    EXPECT_EQ(s.row_text(5), padded("N=? 3"));
    EXPECT_EQ(input_error_hook, nullptr);
  }
}

TEST(ReadValue, AfterAPointLineTheRepeatedPromptIsOnlyTheQuestionMark) {
  VirtualConsole v;
  v.keys.push_text("x\r4\r");
  v.con.print_text("V(", Ending::kContinue);
  v.con.print_number(1, Ending::kContinue);
  v.con.print_text(")=", Ending::kContinue);
  float x = 0;
  v.con.read_value("", x);
  EXPECT_EQ(v.con.screen().row_text(1), padded("V( 1 )=? x"));
  EXPECT_EQ(v.con.screen().row_text(4), padded("? 4"));
}

TEST(ReadValue, TextAnswers) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"  S  ", "S"},   {"\"N\"", "N"},     {"n", "n"},           {"", ""},
      {"N,S", nullptr}, {"\"N,S\"", "N,S"}, {"\"N\" X", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    VirtualConsole v;
    v.keys.push_text(std::string(c.typed) + "\rok\r");
    std::string r = "old";
    v.con.read_value("Q?", r);
    EXPECT_EQ(r, c.stored ? c.stored : "ok");
    EXPECT_EQ(v.con.screen().row_text(1), padded(std::string("Q?? ") + c.typed));
  }
}

TEST(ReadValue, RedirectedOutputGetsPromptsAnswersAndMessagesAsBytes) {
  VirtualConsole v(true, true);
  v.keys.push_text("abc\r12\r");
  float x = 0;
  v.con.print_text("ENTRE", kEnd);
  v.con.read_value("N=", x);
  EXPECT_EQ(x, 12.0f);
  EXPECT_EQ(v.out.text, "ENTRE\r\nN=? abc\r\n\r\nRedo from start\r\nN=? 12\r\n");
  // The editing is still shown on the screen, which gets its own line ends.
  EXPECT_EQ(v.con.screen().row_text(1), padded("abc"));
  EXPECT_EQ(v.con.screen().row_text(2), padded("12"));
}

TEST(Finish, NormalEndWritesNothing) {
  VirtualConsole v(true, true);
  EXPECT_EQ(v.run([] {}), 0);
  EXPECT_EQ(v.out.text, "");
}

TEST(Finish, ErrorReportOnARedirectedOutput) {
  VirtualConsole v(true, true);
  const int status = v.run([] { raise_error(kErrDivisionByZero); });
  EXPECT_EQ(status, 11);
  // A line end, the text, the fragments with the eight-character name field, the place.
  EXPECT_TRUE(std::regex_match(
      v.out.text,
      std::regex("\r\nDivision by zero in module QUELB    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << v.out.text;
}

TEST(Finish, ErrorOnTheConsoleWaitsForAKeyAfterTheReport) {
  VirtualConsole v;
  v.con.print_text("ENTRE", kEnd);
  v.keys.push_text("z");  // typed before the wait: discarded, not taken as the key
  const int status = v.run([] { raise_error(kErrOverflow); });
  EXPECT_EQ(status, 6);
  EXPECT_EQ(v.out.text, "");
  const Screen& s = v.con.screen();
  // Line end first: the cursor stood at the start of row 2, so row 2 stays empty.
  EXPECT_EQ(s.row_text(2), padded(""));
  EXPECT_TRUE(std::regex_match(s.row_text(3), std::regex("Overflow in module QUELB    at address "
                                                         "[0-9A-F]{4}:[0-9A-F]{4} *")))
      << s.row_text(3);
  EXPECT_EQ(s.row_text(4), padded(""));
  EXPECT_EQ(s.row_text(5), padded("Hit any key to return to system"));
  EXPECT_EQ(s.cursor_row(), 6);
}

TEST(Finish, BreakShowsBreakRightAfterTheTypedText) {
  VirtualConsole v(true, true);
  v.keys.push_text("12\x03");
  float x = 0;
  const int status = v.run([&] { v.con.read_value("N=", x); });
  EXPECT_EQ(status, 130);
  EXPECT_EQ(v.out.text, "N=? *Break*");
}

TEST(Finish, EndOfRedirectedInputIsError62) {
  VirtualConsole v(true, true);
  v.keys.push_text("12");
  float x = 0;
  const int status = v.run([&] { v.con.read_value("N=", x); });
  EXPECT_EQ(status, 62);
  EXPECT_EQ(x, 0.0f);
  EXPECT_TRUE(v.out.text.starts_with("N=? \r\nInput past end of file in module QUELB    at "))
      << v.out.text;
}

TEST(Finish, ThePlaceIsTheCallSiteOfTheService) {
  // Ending at the end of the input: the place names the read_value call that was running.
  auto place_after = [](bool text) {
    VirtualConsole v(true, true);
    float x;
    std::string r;
    v.run([&] {
      if (text) {
        v.con.read_value("", r);
      } else {
        v.con.read_value("", x);
      }
    });
    return v.out.text.substr(v.out.text.size() - 11, 9);
  };
  EXPECT_EQ(place_after(false), place_after(false));
  EXPECT_NE(place_after(false), place_after(true));
}

TEST(Finish, PrinterChannelIsClosedOnceAtTheEnd) {
  VirtualConsole v(true, true);
  v.con.select_printer();
  v.con.print_text("HI", kEnd);
  EXPECT_EQ(v.run([] {}), 0);
  EXPECT_EQ(v.printer.opens, 1);
  EXPECT_EQ(v.printer.closes, 1);
  EXPECT_EQ(v.printer.bytes, "HI\r\n");
  EXPECT_EQ(v.out.text, "");
}

TEST(EchoNo87, WritesTheValueWithoutLeadingBlanks) {
  VirtualConsole v(true, true);
  v.con.echo_no87("  math chip absent ");
  v.con.echo_no87("   ");
  v.con.echo_no87(nullptr);
  EXPECT_EQ(v.out.text, "math chip absent \r\n");
}

}  // namespace
}  // namespace console
