#include "console/printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <string>

#include "console/console.h"
#include "console/errors.h"
#include "tests/support/doubles.h"

namespace {

using FakePrinter = quelb_test::MemoryPrinter;

// The error a call raised, or 0 when it completed.
template <typename F>
std::uint16_t raised_by(F&& call) {
  try {
    call();
  } catch (const console::ProgramEnding& ending) {
    return ending.error_code;
  }
  return 0;
}

class PrinterChannelTest : public ::testing::Test {
 protected:
  FakePrinter device;
  console::PrinterChannel channel{device};
};

TEST_F(PrinterChannelTest, OpensAtTheFirstCharacterOnlyAndOnce) {
  EXPECT_FALSE(channel.needs_line_end_before(300));
  channel.write_run("");
  EXPECT_EQ(device.opens, 0);
  channel.write_char('A');
  EXPECT_EQ(device.opens, 1);
  channel.write_run("BC");
  channel.write_line_end();
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.bytes, "ABC\r\n");
}

TEST_F(PrinterChannelTest, ClosingSendsNothingAndClosesOnce) {
  channel.close();
  EXPECT_EQ(device.closes, 0);
  channel.write_run("X");
  channel.close();
  channel.close();
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(device.bytes, "X");
}

TEST_F(PrinterChannelTest, ACopyTheDeviceDidNotTakeRaisesItsErrorOnClosing) {
  device.printer_kind = console::PrinterKind::kSpooler;
  device.finish_error = EIO;
  channel.write_run("X");
  EXPECT_EQ(raised_by([&] { channel.close(); }), console::kErrDeviceIoError);
  // Closed all the same, and only once.
  EXPECT_EQ(raised_by([&] { channel.close(); }), 0);
  EXPECT_EQ(device.finishes, 1);
  EXPECT_EQ(device.closes, 1);
}

// A spooler takes the copy only when the channel closes, at the end of the run, when no service
// call is in progress: its refusal is reported at the last call that wrote to the printer, as a
// fault of any other byte of the copy would be.
TEST_F(PrinterChannelTest, ACopyRefusedOnClosingIsReportedAtTheLastCallThatWrote) {
  device.printer_kind = console::PrinterKind::kSpooler;
  device.finish_error = ETIMEDOUT;
  const console::CallPlace first = console::CallPlace::here();
  const console::CallPlace last = console::CallPlace::here();
  auto place_of = [](console::CallPlace at) {
    const console::NotedCall call(at);
    const console::Place place = console::place_of_call_in_progress();
    return std::pair(place.segment, place.offset);
  };
  ASSERT_NE(place_of(first), place_of(last));
  {
    const console::NotedCall call(first);
    channel.write_run("X");
  }
  {
    const console::NotedCall call(last);
    channel.write_line_end();
  }
  try {
    channel.close();
    ADD_FAILURE() << "no fault";
  } catch (const console::ProgramEnding& ending) {
    EXPECT_EQ(ending.error_code, console::kErrDeviceIoError);
    EXPECT_EQ(std::pair(ending.place.segment, ending.place.offset), place_of(last));
  }
}

// The whole end of a run whose copy the spooler refuses when the channel closes: the report
// follows the normal end, the exit steps run once more, and the run ends with the error.
TEST(PrinterAtTheEnd, ACopyRefusedOnClosingEndsTheRunWithItsReport) {
  quelb_test::ScriptedKeyboard keys;
  console::NullDisplay display;
  quelb_test::StringSink out;
  FakePrinter printer;
  printer.printer_kind = console::PrinterKind::kSpooler;
  printer.finish_error = ETIMEDOUT;
  console::Console con(console::Devices{.keyboard = keys,
                                        .display = display,
                                        .std_out = out,
                                        .printer = printer,
                                        .stdin_redirected = true,
                                        .stdout_redirected = true,
                                        .final_pause_ms = 0});
  int status = -1;
  try {
    con.select_printer();
    con.print_text("COPY", console::Ending::kStatementEnd);
    console::end_program();
  } catch (const console::ProgramEnding& ending) {
    status = con.finish(ending);
  }
  EXPECT_EQ(status, 57);
  EXPECT_EQ(printer.bytes, "COPY\r\n");
  EXPECT_EQ(printer.finishes, 1);
  EXPECT_EQ(printer.closes, 1);
  EXPECT_TRUE(std::regex_match(
      out.text,
      std::regex("\r\nDevice I/O error in module QUELB    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << out.text;
}

TEST_F(PrinterChannelTest, EveryLineEndIsCrLf) {
  // At column 0, after text, and twice in a row: each one exactly 13, 10.
  channel.write_line_end();
  channel.write_run("AB");
  channel.write_line_end();
  channel.write_line_end();
  EXPECT_EQ(device.bytes, "\r\nAB\r\n\r\n");
  EXPECT_EQ(channel.columns_used(), 0);
}

TEST_F(PrinterChannelTest, ALineEndAtColumnZeroOpensTheChannel) {
  channel.write_line_end();
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.bytes, "\r\n");
}

TEST_F(PrinterChannelTest, EightiethCharacterEndsTheLineByItself) {
  // 80 characters reach the width, so the line ends by itself; the statement's own line end
  // then gives an empty line.
  const std::string line(80, 'A');
  channel.write_run(line);
  EXPECT_EQ(channel.columns_used(), 0);
  channel.write_line_end();
  EXPECT_EQ(device.bytes, line + "\r\n\r\n");
}

TEST_F(PrinterChannelTest, LongTextWrapsEveryEightyCharacters) {
  channel.write_run(std::string(85, 'B'));
  EXPECT_EQ(device.bytes, std::string(80, 'B') + "\r\n" + std::string(5, 'B'));
  EXPECT_EQ(channel.columns_used(), 5);
}

TEST(PrinterChannelNoLimit, WidthNoLimitNeverEndsALineAndTheColumnWrapsAt256) {
  FakePrinter device;
  console::PrinterChannel channel(device, console::kPrinterNoLimit);
  channel.write_run(std::string(300, 'C'));
  EXPECT_EQ(device.bytes, std::string(300, 'C'));
  // The column is 8 bits wide: 300 characters leave it at 300 - 256.
  EXPECT_EQ(channel.columns_used(), 44);
  EXPECT_FALSE(channel.needs_line_end_before(1000));
}

TEST_F(PrinterChannelTest, ColumnAndBytesFollowControlCharacters) {
  struct Case {
    const char* text;
    const char* sent;
    int column;
  };
  // Printable characters count; backspace takes one back but not below 0; CR resets and brings
  // its LF; the other controls, a text's own LF among them, go out as they are and leave the
  // column alone. The column decides where the line ends by itself: after 80 - column more.
  const Case cases[] = {
      {"ABC", "ABC", 3},       {"ABC\b", "ABC\b", 2},       {"\b\b", "\b\b", 0},
      {"A\b\bB", "A\b\bB", 1}, {"ABC\r", "ABC\r\n", 0},     {"AB\rC", "AB\r\nC", 1},
      {"AB\n", "AB\n", 2},     {"AB\x07\t", "AB\x07\t", 2}, {"\x7f\xff", "\x7f\xff", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    FakePrinter fresh;
    console::PrinterChannel ch(fresh);
    ch.write_run(c.text);
    EXPECT_EQ(fresh.bytes, c.sent);
    EXPECT_EQ(ch.columns_used(), c.column);
    const std::string rest(static_cast<std::size_t>(80 - c.column), '.');
    ch.write_run(rest + "Z");
    EXPECT_EQ(fresh.bytes, c.sent + rest + "\r\nZ");
  }
}

TEST_F(PrinterChannelTest, ACarriageReturnInATextBringsItsOwnLineFeed) {
  // A text's CR goes out as a line end; a LF of the text behind it is still sent, and the
  // statement's line end is CR LF of its own.
  channel.write_run("A\r\nB");
  channel.write_line_end();
  EXPECT_EQ(device.bytes, "A\r\n\nB\r\n");
}

TEST_F(PrinterChannelTest, ColumnCarriesFromOneStatementToTheNext) {
  channel.write_run("HEADER");
  EXPECT_EQ(channel.columns_used(), 6);
  // A later statement goes on from column 6: 74 characters are left.
  EXPECT_FALSE(channel.needs_line_end_before(74));
  EXPECT_TRUE(channel.needs_line_end_before(75));
  channel.write_run("X");
  channel.write_line_end();
  channel.write_run("Y");
  EXPECT_EQ(channel.columns_used(), 1);
  EXPECT_EQ(device.bytes, "HEADERX\r\nY");
  EXPECT_EQ(device.opens, 1);
}

TEST(PrinterLineFit, Table) {
  struct Case {
    int column, width, length;
    bool line_end;
  };
  const Case cases[] = {
      {0, 80, 80, false},                              // the start of a line never gets a line end
      {0, 80, 300, false},                             // not even for an item longer than the line
      {10, 80, 70, false},                             // 80 - 10 = 70 left: fits exactly
      {10, 80, 71, true},                              // one more than is left
      {79, 80, 1, false},                              // the last column
      {79, 80, 2, true},                               //
      {5, 80, 0, false},                               // an empty item fits
      {81, 80, 0, true},                               // a column past the width fits nothing
      {1, 80, 256, true},                              // 256 characters never fit
      {5, 255, 1000, false},                           // no limit: everything fits
      {254, 255, 300, false}, {100, 254, 154, false},  // 254 - 100 = 154 left
      {100, 254, 155, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "column " << c.column << " width " << c.width << " length " << c.length);
    EXPECT_EQ(console::printer_needs_line_end(c.column, c.width, c.length), c.line_end);
  }
}

TEST_F(PrinterChannelTest, RefusedOpenRaises68AndSendsNothing) {
  device.open_error = EACCES;
  EXPECT_EQ(raised_by([&] { channel.write_run("HEADER"); }), console::kErrDeviceUnavailable);
  EXPECT_EQ(device.writes, 0);
  // Not open, so there is nothing to close; the next character tries the device again.
  channel.close();
  EXPECT_EQ(device.closes, 0);
  device.open_error = 0;
  channel.write_char('H');
  EXPECT_EQ(device.opens, 2);
  EXPECT_EQ(device.bytes, "H");
}

TEST_F(PrinterChannelTest, FaultAtTheKthByteKeepsEarlierBytesAndIsNotRetried) {
  struct Case {
    int fail_at;
    int system_error;
    std::uint16_t error;
    const char* sent;
  };
  // "AB" then a line end sends A, B, CR, LF: a fault at each of the four bytes, the LF behind
  // the CR included. A wait that the break key ended is the break, not an error.
  const Case cases[] = {
      {1, ETIMEDOUT, console::kErrDeviceTimeout, ""},
      {2, ENOSPC, console::kErrOutOfPaper, "A"},
      {3, EIO, console::kErrDeviceFault, "AB"},
      {4, EPIPE, console::kErrDeviceIoError, "AB\r"},
      {2, EINTR, console::kMsgBreak, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fail_at << " errno " << c.system_error);
    FakePrinter fresh;
    fresh.fail_at = c.fail_at;
    fresh.fail_error = c.system_error;
    console::PrinterChannel ch(fresh);
    EXPECT_EQ(raised_by([&] {
                ch.write_run("AB");
                ch.write_line_end();
              }),
              c.error);
    EXPECT_EQ(fresh.bytes, c.sent);
    EXPECT_EQ(fresh.writes, c.fail_at);
    ch.close();
    EXPECT_EQ(fresh.closes, 1);
  }
}

TEST(PrinterError, Table) {
  using console::PortStatus;
  using console::PrinterKind;
  using console::PrinterStep;
  struct Case {
    PrinterKind kind;
    PrinterStep step;
    int system_error;
    std::optional<PortStatus> port;
    std::uint16_t error;
  };
  constexpr PrinterKind kDevice = PrinterKind::kDevice;
  constexpr PrinterKind kSpooler = PrinterKind::kSpooler;
  constexpr PrinterStep kOpen = PrinterStep::kOpen;
  constexpr PrinterStep kSend = PrinterStep::kSend;
  constexpr PortStatus kReady{.out_of_paper = false, .selected = true};
  constexpr PortStatus kNoPaper{.out_of_paper = true, .selected = true};
  constexpr PortStatus kOffLine{.out_of_paper = false, .selected = false};
  constexpr PortStatus kNoPaperOffLine{.out_of_paper = true, .selected = false};
  const Case cases[] = {
      // A device that cannot be opened is unavailable, whatever the reason.
      {kDevice, kOpen, ENOENT, std::nullopt, console::kErrDeviceUnavailable},
      {kDevice, kOpen, EACCES, std::nullopt, console::kErrDeviceUnavailable},
      {kDevice, kOpen, EAGAIN, std::nullopt, console::kErrDeviceUnavailable},
      // A failed write, by its error number; the port's status only ever refines EIO.
      {kDevice, kSend, ENOSPC, std::nullopt, console::kErrOutOfPaper},
      {kDevice, kSend, EIO, std::nullopt, console::kErrDeviceFault},
      {kDevice, kSend, EIO, kReady, console::kErrDeviceFault},
      {kDevice, kSend, EIO, kNoPaper, console::kErrOutOfPaper},
      {kDevice, kSend, EIO, kOffLine, console::kErrDeviceTimeout},
      // Out of paper wins over off line: a printer without paper often deselects itself.
      {kDevice, kSend, EIO, kNoPaperOffLine, console::kErrOutOfPaper},
      {kDevice, kSend, EAGAIN, std::nullopt, console::kErrDeviceTimeout},
      {kDevice, kSend, EWOULDBLOCK, std::nullopt, console::kErrDeviceTimeout},
      {kDevice, kSend, ETIMEDOUT, std::nullopt, console::kErrDeviceTimeout},
      {kDevice, kSend, EBUSY, std::nullopt, console::kErrPermissionDenied},
      {kDevice, kSend, EACCES, std::nullopt, console::kErrPermissionDenied},
      {kDevice, kSend, EPERM, std::nullopt, console::kErrPermissionDenied},
      {kDevice, kSend, EROFS, std::nullopt, console::kErrPermissionDenied},
      {kDevice, kSend, ENXIO, std::nullopt, console::kErrDeviceUnavailable},
      {kDevice, kSend, ENODEV, std::nullopt, console::kErrDeviceUnavailable},
      {kDevice, kSend, ENOSPC, kNoPaper, console::kErrOutOfPaper},
      {kDevice, kSend, ENXIO, kOffLine, console::kErrDeviceUnavailable},
      {kDevice, kSend, EPIPE, std::nullopt, console::kErrDeviceIoError},
      {kDevice, kSend, EBADF, std::nullopt, console::kErrDeviceIoError},
      {kDevice, kSend, EINVAL, kReady, console::kErrDeviceIoError},
      // A spooler before there is a job: refused credentials, a destination that does not
      // accept jobs, and anything else (no such destination, no scheduler, no answer).
      {kSpooler, kOpen, EACCES, std::nullopt, console::kErrPermissionDenied},
      {kSpooler, kOpen, EPERM, std::nullopt, console::kErrPermissionDenied},
      {kSpooler, kOpen, EAGAIN, std::nullopt, console::kErrDeviceTimeout},
      {kSpooler, kOpen, ENOENT, std::nullopt, console::kErrDeviceUnavailable},
      {kSpooler, kOpen, ECONNREFUSED, std::nullopt, console::kErrDeviceUnavailable},
      {kSpooler, kOpen, ETIMEDOUT, std::nullopt, console::kErrDeviceUnavailable},
      {kSpooler, kOpen, EIO, std::nullopt, console::kErrDeviceUnavailable},
      // Once the job exists, every failure is one of sending the copy.
      {kSpooler, kSend, EIO, std::nullopt, console::kErrDeviceIoError},
      {kSpooler, kSend, EACCES, std::nullopt, console::kErrDeviceIoError},
      {kSpooler, kSend, EAGAIN, std::nullopt, console::kErrDeviceIoError},
      {kSpooler, kSend, ETIMEDOUT, std::nullopt, console::kErrDeviceIoError},
      {kSpooler, kSend, ENOSPC, std::nullopt, console::kErrDeviceIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " step "
                                    << static_cast<int>(c.step) << " errno " << c.system_error);
    EXPECT_EQ(console::printer_error(c.kind, c.step, c.system_error, c.port), c.error);
  }
}

}  // namespace
