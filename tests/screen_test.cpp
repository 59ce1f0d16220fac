/*
 * Drives a Screen through its public calls and checks the text, cursor and damage it leaves. Rows
 * and columns count from 1, and rows 1-24 scroll while row 25 stays put. Damage gathers changed
 * cells, scrolls and beeps until take_damage() hands them over and starts again from nothing.
 */
#include "console/screen/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_text.h"

namespace console {
namespace {

using quelb_test::padded;
using quelb_test::put_text;

TEST(Screen, WrapsLazilyAfterColumn80) {
  Screen s;
  s.clear();
  put_text(s, std::string(80, 'a'));
  // The line is full but the cursor has not moved on yet.
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), Screen::kFullLine);
  s.put_char('b');
  EXPECT_EQ(s.row_text(2), padded("b"));
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_col(), 2);
}

TEST(Screen, LineEndOnAFullLineMovesDownOnce) {
  Screen s;
  s.clear();
  put_text(s, std::string(80, 'a'));
  // The pending wrap and the line end count as one move; two would put the text on row 3.
  s.line_end();
  put_text(s, "next");
  EXPECT_EQ(s.row_text(2), padded("next"));
}

TEST(Screen, ScrollsRows1To24AndLeavesRow25Alone) {
  Screen s;
  s.clear();
  s.put_cell(25, 1, 'F');
  for (int row = 1; row <= 24; ++row) {
    put_text(s, "row" + std::to_string(row));
    // No line end after row 24, so the grid is full but unscrolled and the call below causes
    // exactly one scroll.
    if (row < 24) s.line_end();
  }
  s.line_end();
  EXPECT_EQ(s.row_text(1), padded("row2"));
  EXPECT_EQ(s.row_text(23), padded("row24"));
  EXPECT_EQ(s.row_text(24), padded(""));
  EXPECT_EQ(s.row_text(25), padded("F"));
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(Screen, StepBackCrossesToTheRowAbove) {
  Screen s;
  s.clear();
  s.set_cursor(3, 1);
  s.step_back();
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_col(), 80);
  // The full-line position is one step past column 80, so stepping back stays on the row.
  s.set_cursor(3, Screen::kFullLine);
  s.step_back();
  EXPECT_EQ(s.cursor_col(), 80);
  // There is no row above 1,1, so the cursor stays.
  s.set_cursor(1, 1);
  s.step_back();
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(Screen, ClearBlanksEveryRowWithAttribute7AndHidesTheCursor) {
  Screen s;
  put_text(s, "x");
  s.put_cell(25, 80, 'y');
  s.set_cursor_shape(CursorShape::kUnderline);
  s.clear();
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(s.row_text(row), padded(""));
    EXPECT_EQ(s.cell(row, 80).attr, kNormalAttr);
  }
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.cursor_shape(), CursorShape::kHidden);
}

TEST(ScreenDamage, RecordsChangedCellsOnly) {
  Screen s;
  s.clear();
  // Drops what the setup recorded, so the count below starts at zero.
  s.take_damage();
  put_text(s, "ab");
  s.set_cursor(1, 1);
  put_text(s, "a");  // the same character again is no change
  const Screen::Damage d = s.take_damage();
  EXPECT_EQ(d.cells.count(), 2u);
  // Bits are numbered (row - 1) * 80 + (col - 1), so 1,1 is bit 0.
  EXPECT_TRUE(d.cells.test(0));
  EXPECT_TRUE(d.cells.test(1));
  EXPECT_FALSE(s.damage().any());
}

TEST(ScreenDamage, ChangedCellsMoveUpWithAScroll) {
  Screen s;
  s.clear();
  s.set_cursor(24, 1);
  s.take_damage();
  put_text(s, "z");        // row 24, column 1
  s.put_cell(1, 3, 'q');   // scrolled off the top
  s.put_cell(25, 5, 'k');  // row 25 does not scroll
  s.line_end();            // scrolls: the changed cell is now on row 23
  put_text(s, "w");        // row 24, column 1 again
  const Screen::Damage d = s.take_damage();
  EXPECT_EQ(d.scrolls, 1);
  // Four cells were written, but the q left with the top row. The blank row the scroll brings in
  // is not marked as changed.
  EXPECT_EQ(d.cells.count(), 3u);
  EXPECT_TRUE(d.cells.test(22 * 80));
  EXPECT_TRUE(d.cells.test(23 * 80));
  EXPECT_TRUE(d.cells.test(24 * 80 + 4));
  EXPECT_EQ(s.cell(25, 5).code, 'k');
}

TEST(ScreenDamage, CountsBeeps) {
  Screen s;
  s.beep();
  s.beep();
  EXPECT_EQ(s.take_damage().beeps, 2);
  EXPECT_EQ(s.damage().beeps, 0);
}

}  // namespace
}  // namespace console
