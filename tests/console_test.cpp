#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "calc/column.h"
#include "calc/services.h"
#include "tests/support/doubles.h"
#include "tests/support/screen_text.h"

// The linker's symbol for the first byte of the program image, from which places are counted.
extern "C" const char __executable_start;

namespace console {
namespace {

constexpr Ending kEnd = Ending::kStatementEnd;

using quelb_test::padded;
using NoPrinter = quelb_test::MemoryPrinter;

// A console on virtual devices; `redirected` sends output to a string as a redirected
// standard output does.
struct VirtualConsole {
  explicit VirtualConsole(bool redirected_in = false, bool redirected_out = false)
      : con(Devices{.keyboard = keys,
                    .display = display,
                    .std_out = out,
                    .printer = printer,
                    .stdin_redirected = redirected_in,
                    .stdout_redirected = redirected_out,
                    .final_pause_ms = 0}) {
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
  quelb_test::ScriptedKeyboard keys;
  NullDisplay display;
  quelb_test::StringSink out;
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

// A terminal in line mode echoed each answer and its line end as it was typed: the program
// writes neither, and the terminal then shows the redirected form with each answer once. It is
// the console for the final key wait, which it takes a line at a time.
TEST(ReadValue, ALineModeTerminalShowedTheAnswerItself) {
  VirtualConsole v(false, true);
  Devices devices{v.keys, v.display, v.out, v.printer, false, true, 0};
  devices.answers_echoed = true;
  Console con(devices);
  v.keys.push_text("abc\r12\r");
  float x = 0;
  con.print_text("ENTRE", kEnd);
  con.read_value("N=", x);
  EXPECT_EQ(x, 12.0f);
  // The line-fit rule counts from the start of the line again: 77 characters fit.
  con.print_text(std::string(77, 'x'), Ending::kContinue);
  EXPECT_EQ(v.out.text, "ENTRE\r\nN=? \r\nRedo from start\r\nN=? " + std::string(77, 'x'));

  v.out.text.clear();
  v.keys.push_text("x");  // discarded by the wait
  try {
    raise_error(kErrOverflow);
  } catch (const ProgramEnding& e) {
    EXPECT_EQ(con.finish(e), 6);
  }
  EXPECT_TRUE(std::regex_match(v.out.text, std::regex("\r\nOverflow in module QUELB    at address "
                                                      "[0-9A-F]{4}:[0-9A-F]{4}\r\n\r\n"
                                                      "Hit any key to return to system\r\n")))
      << v.out.text;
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

// Callers of each service that can fault, one fault each. Never inlined: each is the caller
// whose code the place must lie in.
[[gnu::noinline]] void print_text_to_a_faulty_printer(VirtualConsole& v) {
  v.printer.fail_at = 1;
  v.printer.fail_error = ETIMEDOUT;
  calc::select_printer(v.con);
  calc::print_text(v.con, "X", kEnd);
}
[[gnu::noinline]] void print_number_to_a_faulty_printer(VirtualConsole& v) {
  v.printer.fail_at = 1;
  v.printer.fail_error = EIO;
  calc::select_printer(v.con);
  calc::print_number(v.con, 1, kEnd);
}
[[gnu::noinline]] void print_text_into_a_number_field(VirtualConsole& v) {
  calc::set_template(v.con, "#.##");
  calc::print_text(v.con, "X", kEnd);
}
[[gnu::noinline]] void print_number_by_an_empty_template(VirtualConsole& v) {
  calc::set_template(v.con, "");
  calc::print_number(v.con, 1, kEnd);
}
[[gnu::noinline]] void read_a_number_past_the_end(VirtualConsole& v) {
  float x;
  calc::read_value(v.con, "N=", x);
}
[[gnu::noinline]] void read_a_text_past_the_end(VirtualConsole& v) {
  std::string r;
  calc::read_value(v.con, "R=", r);
}
[[gnu::noinline]] void assign_too_large(VirtualConsole&) {
  calc::assign(Real(3.0e38f) * 2);
}
[[gnu::noinline]] void divide_by_zero(VirtualConsole&) {
  calc::divide(1, 0);
}
[[gnu::noinline]] void zero_to_a_negative_power(VirtualConsole&) {
  calc::power(0, -1);
}
[[gnu::noinline]] void subscript_beyond_the_column(VirtualConsole&) {
  static calc::Column column;
  column(21);
}
[[gnu::noinline]] void subscript_beyond_a_slot_number(VirtualConsole&) {
  static calc::Column column;
  column(40000);
}

std::uintptr_t image_offset(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) -
         reinterpret_cast<std::uintptr_t>(&__executable_start);
}

TEST(ThePlace, OfAFaultInsideEachServiceLiesInItsOwnCaller) {
  using Caller = void (*)(VirtualConsole&);
  struct Case {
    const char* what;
    Caller caller;
    std::uint16_t error;
  } cases[] = {
      {"print_text", print_text_to_a_faulty_printer, kErrDeviceTimeout},
      {"print_number", print_number_to_a_faulty_printer, kErrDeviceFault},
      {"print_text by a template", print_text_into_a_number_field, kErrTypeMismatch},
      {"print_number by a template", print_number_by_an_empty_template, kErrIllegalFunctionCall},
      {"read_value, a number", read_a_number_past_the_end, kErrInputPastEnd},
      {"read_value, a text", read_a_text_past_the_end, kErrInputPastEnd},
      {"assign", assign_too_large, kErrOverflow},
      {"divide", divide_by_zero, kErrDivisionByZero},
      {"power", zero_to_a_negative_power, kErrIllegalFunctionCall},
      {"subscript", subscript_beyond_the_column, kErrSubscriptOutOfRange},
      {"to_index in a subscript", subscript_beyond_a_slot_number, kErrOverflow},
  };
  std::vector<std::uintptr_t> starts;
  for (const Case& c : cases)
    starts.push_back(image_offset(reinterpret_cast<const void*>(c.caller)));
  auto place_of = [](const Case& c) -> std::uintptr_t {
    VirtualConsole v(true, true);
    try {
      c.caller(v);
    } catch (const ProgramEnding& e) {
      EXPECT_EQ(e.error_code, c.error);
      return std::uintptr_t{e.place.segment} << 16 | e.place.offset;
    }
    ADD_FAILURE() << "no fault";
    return 0;
  };
  std::vector<std::uintptr_t> places;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uintptr_t place = place_of(c);
    // The same call site gives the same place every time.
    EXPECT_EQ(place_of(c), place);
    // Inside the caller's own code: no other caller begins between its start and the place.
    const std::uintptr_t start = image_offset(reinterpret_cast<const void*>(c.caller));
    EXPECT_GT(place, start);
    EXPECT_LT(place - start, 2048u);
    for (std::uintptr_t other : starts)
      EXPECT_FALSE(other > start && other <= place);
    places.push_back(place);
  }
  std::sort(places.begin(), places.end());
  EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end());
}

TEST(ThePlace, IsNoneWhenNoServiceCallIsInProgress) {
  // A service called directly, not through the logic's Service: nothing was noted.
  VirtualConsole v(true, true);
  float x;
  try {
    v.con.read_value("N=", x);
    ADD_FAILURE() << "no fault";
  } catch (const ProgramEnding& e) {
    EXPECT_EQ(e.error_code, kErrInputPastEnd);
    EXPECT_EQ(e.place.segment, 0);
    EXPECT_EQ(e.place.offset, 0);
  }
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
