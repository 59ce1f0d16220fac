/*
 * Checks how a PRINT-like statement lays out its items on two kinds of destination. Each test
 * feeds texts and numbers to one OutputStatement, marking each item as leaving the line open or
 * ending the statement, then compares the screen's rows, a recorded log or a string of bytes. The
 * screen tests share a fixture whose screen is 80 columns wide and wraps by itself; the stream
 * tests build their own destination, which counts columns but does not wrap. State carries over
 * from call to call within a test, so the order of the calls is part of what is checked.
 */
#include "console/screen/output_statement.h"

#include <gtest/gtest.h>

#include <string>

#include "console/byte_sink.h"
#include "console/console.h"
#include "console/screen/screen.h"
#include "tests/support/doubles.h"
#include "tests/support/screen_text.h"

namespace console {
namespace {

// The ending passed with each item: kEnd finishes the line, drops any template and goes back to
// the default destination, while kMore keeps all three for the next item.
constexpr Ending kEnd = Ending::kStatementEnd;
constexpr Ending kMore = Ending::kContinue;

using quelb_test::padded;
using quelb_test::RecordingDestination;

// The members are built in declaration order, and each refers to the one before it: dest to
// screen, out to dest. Reordering them would bind a reference to an object not yet constructed.
class ScreenStatement : public ::testing::Test {
 protected:
  ScreenStatement() { screen.clear(); }
  Screen screen;
  ScreenDestination dest{screen};
  OutputStatement out{dest};
};

TEST_F(ScreenStatement, PointLineShowsTheCounterInListForm) {
  out.print_text("V(", kMore);
  out.print_number(1, kMore);
  out.print_text(")=", kMore);
  EXPECT_EQ(screen.row_text(1), padded("V( 1 )="));
  // An empty text that ends the statement only finishes the open line, so the next item starts on
  // row 2.
  out.print_text("", kEnd);
  out.print_text("V(", kMore);
  out.print_number(10, kMore);
  out.print_text(")=", kMore);
  EXPECT_EQ(screen.row_text(2), padded("V( 10 )="));
}

TEST_F(ScreenStatement, LineFitMovesANumberWholeToTheNextLine) {
  out.print_text(std::string(77, 'x'), kMore);
  // " 12 " needs 4 columns with its trailing blank; 3 are left.
  out.print_number(12, kMore);
  EXPECT_EQ(screen.row_text(1), padded(std::string(77, 'x')));
  EXPECT_EQ(screen.row_text(2), padded(" 12 "));
}

// 77 + 3 is exactly 80, so no line end comes first. The cursor then rests in the full-line state
// on the same row instead of moving down at once.
TEST_F(ScreenStatement, ATextThatFitsTheRestOfTheLineFillsIt) {
  out.print_text(std::string(77, 'x'), kMore);
  out.print_text("abc", kMore);
  EXPECT_EQ(screen.row_text(1), std::string(77, 'x') + "abc");
  EXPECT_EQ(screen.cursor_col(), Screen::kFullLine);
}

// The wrap left pending by column 80 and the statement's own line end must count as one; otherwise
// "next" would land on row 3.
TEST_F(ScreenStatement, An80CharacterLineIsFollowedByASingleLineEnd) {
  out.print_text(std::string(80, 'y'), kEnd);
  out.print_text("next", kEnd);
  EXPECT_EQ(screen.row_text(2), padded("next"));
}

// At column 1 a line end beforehand would gain nothing, so the text starts on row 1 and the screen
// breaks it: 85 = 80 + 5. The statement end then moves the cursor to row 3.
TEST_F(ScreenStatement, ATooLongTextAtTheStartOfALineWrapsByTheScreen) {
  out.print_text(std::string(85, 'z'), kEnd);
  EXPECT_EQ(screen.row_text(1), std::string(80, 'z'));
  EXPECT_EQ(screen.row_text(2), padded("zzzzz"));
  EXPECT_EQ(screen.cursor_row(), 3);
}

TEST_F(ScreenStatement, EmptyTextsMakeEmptyLines) {
  out.print_text("a", kEnd);
  out.print_text("", kEnd);
  out.print_text("", kEnd);
  out.print_text("b", kEnd);
  EXPECT_EQ(screen.row_text(2), padded(""));
  EXPECT_EQ(screen.row_text(3), padded(""));
  EXPECT_EQ(screen.row_text(4), padded("b"));
}

TEST_F(ScreenStatement, AnEmptyTextOnAFullLineAddsNoLineEndOfItsOwn) {
  out.print_text(std::string(80, 'q'), kMore);
  out.print_text("", kMore);  // an empty text is never preceded by a line end
  EXPECT_EQ(screen.cursor_row(), 1);
}

TEST_F(ScreenStatement, TheStatementEndReturnsToTheScreenAndDropsTheTemplate) {
  RecordingDestination other{"<LE>", false};
  out.select(other);
  out.print_text("one", kMore);
  out.print_text("two", kEnd);
  out.print_text("three", kEnd);
  EXPECT_EQ(other.log, "onetwo<LE>");
  EXPECT_EQ(screen.row_text(1), padded("three"));

  // 1.25 is exact in binary, so "#.#" meets a true tie, which goes up to 1.3. The second number
  // shows that the template went with the first statement: it has its usual leading blank and all
  // its digits.
  out.set_template("#.#");
  out.print_number(1.25f, kEnd);
  out.print_number(1.25f, kEnd);
  EXPECT_EQ(screen.row_text(2), padded("1.3"));
  EXPECT_EQ(screen.row_text(3), padded(" 1.25"));
}

TEST_F(ScreenStatement, TemplateOutputIsNotMovedByTheLineFitRule) {
  out.print_text(std::string(77, 'x'), kMore);
  out.set_template("##.##");
  out.print_number(1.5f, kEnd);  // " 1.50" starts in column 78; only the screen's wrap breaks it
  EXPECT_EQ(screen.row_text(1), std::string(77, 'x') + " 1.");
  EXPECT_EQ(screen.row_text(2), padded("50"));
  EXPECT_EQ(screen.cursor_row(), 3);
}

// Unlike a statement end, abandoning writes nothing to the selected destination: the log has no
// <LE>, and the next text goes to the screen.
TEST_F(ScreenStatement, AbandonDropsTheSelectionWithoutALineEnd) {
  RecordingDestination other{"<LE>", false};
  out.select(other);
  out.print_text("half", kMore);
  out.abandon();
  out.print_text("x", kMore);
  EXPECT_EQ(other.log, "half");
  EXPECT_EQ(screen.row_text(1), padded("x"));
}

TEST(StreamStatement, WritesBytesWithCrLfAndAColumnCounterWithoutWrapping) {
  quelb_test::StringSink sink;
  StreamDestination dest(sink);
  OutputStatement out(dest);
  out.print_text(std::string(78, 'a'), kMore);
  out.print_number(5, kMore);  // " 5 " does not fit the 2 columns left: a line end first
  out.print_text("", kEnd);
  out.print_text(std::string(90, 'b'), kEnd);  // nothing wraps at column 80 here
  EXPECT_EQ(sink.text, std::string(78, 'a') + "\r\n 5 \r\n" + std::string(90, 'b') + "\r\n");
}

// The column count stands past 80 here, yet the only CR LF is the one that ends the statement.
TEST(StreamStatement, AnEmptyTextAfterAnOverlongLineGetsNoLineEndOfItsOwn) {
  quelb_test::StringSink sink;
  StreamDestination dest(sink);
  OutputStatement out(dest);
  out.print_text(std::string(85, 'a'), kMore);
  out.print_text("", kEnd);
  EXPECT_EQ(sink.text, std::string(85, 'a') + "\r\n");
}

}  // namespace
}  // namespace console
