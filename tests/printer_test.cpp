#include "console/printer.h"

#include <gtest/gtest.h>

#include <string>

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
  EXPECT_FALSE(channel.is_open());
  EXPECT_FALSE(channel.needs_line_end_before(300));
  channel.write_run("");
  EXPECT_EQ(device.opens, 0);
  channel.write_char('A');
  channel.write_run("BC");
  channel.write_line_end();
  EXPECT_TRUE(channel.is_open());
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.bytes, "ABC\r\n");
}

TEST_F(PrinterChannelTest, ClosingSendsNothingAndClosesOnce) {
  channel.close();
  EXPECT_EQ(device.closes, 0);
  channel.write_run("X");
  channel.close();
  channel.close();
  EXPECT_FALSE(channel.is_open());
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(device.bytes, "X");
}

TEST_F(PrinterChannelTest, EveryLineEndIsCrLf) {
  // At column 0, after text, and twice in a row: each one exactly 13, 10.
  channel.write_line_end();
  channel.write_run("AB");
  channel.write_line_end();
  channel.write_line_end();
  EXPECT_EQ(device.bytes, "\r\nAB\r\n\r\n");
  EXPECT_EQ(channel.printer_column(), 0);
  // The dropped LF is still the last character written.
  EXPECT_FALSE(channel.last_was_cr());
}

TEST_F(PrinterChannelTest, EightiethCharacterEndsTheLineByItself) {
  // 80 characters reach the width, so the line ends by itself; the statement's own line end
  // then gives an empty line.
  const std::string line(80, 'A');
  channel.write_run(line);
  EXPECT_EQ(channel.printer_column(), 0);
  channel.write_line_end();
  EXPECT_EQ(device.bytes, line + "\r\n\r\n");
}

TEST_F(PrinterChannelTest, LongTextWrapsEveryEightyCharacters) {
  channel.write_run(std::string(85, 'B'));
  EXPECT_EQ(device.bytes, std::string(80, 'B') + "\r\n" + std::string(5, 'B'));
  EXPECT_EQ(channel.printer_column(), 5);
}

TEST(PrinterChannelNoLimit, WidthNoLimitNeverEndsALineAndTheColumnWrapsAt256) {
  FakePrinter device;
  console::PrinterChannel channel(device, console::kPrinterNoLimit);
  channel.write_run(std::string(300, 'C'));
  EXPECT_EQ(device.bytes, std::string(300, 'C'));
  // The column is 8 bits wide: 300 characters leave it at 300 - 256.
  EXPECT_EQ(channel.printer_column(), 44);
  EXPECT_FALSE(channel.needs_line_end_before(1000));
}

TEST_F(PrinterChannelTest, ColumnFollowsControlCharacters) {
  struct Case {
    const char* text;
    int column;
    bool last_was_cr;
  };
  // Printable characters count; backspace takes one back but not below 0; CR resets; the
  // other controls, a text's own LF among them, leave the column alone.
  const Case cases[] = {
      {"ABC", 3, false},    {"ABC\b", 2, false},    {"\b\b", 0, false},
      {"A\b\bB", 1, false}, {"ABC\r", 0, true},     {"AB\rC", 1, false},
      {"AB\n", 2, false},   {"AB\x07\t", 2, false}, {"\x7f\xff", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    FakePrinter fresh;
    console::PrinterChannel ch(fresh);
    ch.write_run(c.text);
    EXPECT_EQ(ch.printer_column(), c.column);
    EXPECT_EQ(ch.last_was_cr(), c.last_was_cr);
  }
}

TEST_F(PrinterChannelTest, TextLineFeedAfterCrIsSentButLineEndsIsNot) {
  // A CR written as a character brings its own LF; a LF of a text is still sent after it, the
  // line end's LF is not.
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
  device.open_error = console::kErrDeviceUnavailable;
  EXPECT_EQ(raised_by([&] { channel.write_run("HEADER"); }), console::kErrDeviceUnavailable);
  EXPECT_EQ(device.writes, 0);
  EXPECT_FALSE(channel.is_open());
  channel.close();
  EXPECT_EQ(device.closes, 0);
}

TEST_F(PrinterChannelTest, FaultAtTheKthByteKeepsEarlierBytesAndIsNotRetried) {
  struct Case {
    int fail_at;
    std::uint16_t error;
    const char* sent;
  };
  // "AB" then a line end sends A, B, CR, LF: a fault at each of the four bytes, the LF behind
  // the CR included.
  const Case cases[] = {
      {1, console::kErrDeviceTimeout, ""},
      {2, console::kErrOutOfPaper, "A"},
      {3, console::kErrDeviceFault, "AB"},
      {4, console::kErrDeviceIoError, "AB\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail_at);
    FakePrinter fresh;
    fresh.fail_at = c.fail_at;
    fresh.fail_error = c.error;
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

}  // namespace
