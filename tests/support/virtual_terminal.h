#pragma once
// A terminal model for the renderer's tests, and the checks made against it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/screen.h"
#include "platform/charset/cp437.h"
#include "platform/terminal/renderer.h"
#include "tests/support/screen_text.h"

namespace platform::testing_terminal {

using console::CursorShape;
using console::Screen;

// A terminal that understands exactly the sequences the renderer may send and fails the test
// on anything else: an unknown sequence, a raw control byte, a move off the screen, or a
// character written at the last column with autowrap on.
class VirtualTerminal {
 public:
  explicit VirtualTerminal(TerminalSize size) : VirtualTerminal(size.rows, size.cols) {}
  VirtualTerminal(int rows, int cols)
      : rows_(rows),
        cols_(cols),
        bottom_(rows),
        cells_(static_cast<std::size_t>(rows * cols), " ") {}

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = sequence(bytes, i);
      } else if (b == '\r') {
        col = 1, ++i;
      } else if (b == '\n') {
        line_feed(), ++i;
      } else if (b == '\b') {
        EXPECT_GT(col, 1) << "BS at column 1";
        col = std::max(col - 1, 1), ++i;
      } else if (b == '\a') {
        ++bells, ++i;
      } else if (b < 32 || b == 127) {
        ADD_FAILURE() << "raw control byte " << int(b);
        ++i;
      } else {
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        put(std::string(bytes.substr(i, length)));
        i += length;
      }
    }
  }

  // The glyphs of columns 1 to `width` of a row.
  std::string row_text(int r, int width) const {
    std::string s;
    for (int c = 1; c <= width; ++c)
      s += at(r, c);
    return s;
  }

  // The scroll region as "top-bottom".
  std::string region() const { return std::to_string(top_) + "-" + std::to_string(bottom_); }

  int row = 1;
  int col = 1;
  bool visible = true;
  int shape = 0;
  int bells = 0;
  bool autowrap = true;

 private:
  std::string& at(int r, int c) {
    return cells_[static_cast<std::size_t>((r - 1) * cols_ + c - 1)];
  }
  const std::string& at(int r, int c) const {
    return cells_[static_cast<std::size_t>((r - 1) * cols_ + c - 1)];
  }

  void put(const std::string& glyph) {
    at(row, col) = glyph;
    if (col < cols_) {
      ++col;
    } else {
      EXPECT_FALSE(autowrap) << "written at the last column with autowrap on";
    }
  }

  void line_feed() {
    if (row == bottom_) {
      for (int r = top_; r < bottom_; ++r) {
        for (int c = 1; c <= cols_; ++c)
          at(r, c) = at(r + 1, c);
      }
      for (int c = 1; c <= cols_; ++c)
        at(bottom_, c) = " ";
    } else {
      EXPECT_LT(row, rows_) << "LF at the bottom of the screen";
      row = std::min(row + 1, rows_);
    }
  }

  void go(int r, int c) {
    EXPECT_TRUE(r >= 1 && r <= rows_ && c >= 1 && c <= cols_) << "move to " << r << "," << c;
    row = std::clamp(r, 1, rows_);
    col = std::clamp(c, 1, cols_);
  }

  std::size_t sequence(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "Esc without [";
      return i + 1;
    }
    std::size_t j = i + 2;
    std::string params;
    while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F)
      params += bytes[j++];
    if (j >= bytes.size()) {
      ADD_FAILURE() << "sequence cut off";
      return j;
    }
    const char final = bytes[j];
    std::vector<int> n;
    bool has = false;
    int v = 0;
    for (char c : params) {
      if (c >= '0' && c <= '9') v = v * 10 + (c - '0'), has = true;
      if (c == ';') n.push_back(has ? v : 0), v = 0, has = false;
    }
    if (has || !n.empty()) n.push_back(has ? v : 0);
    auto arg = [&](std::size_t k, int dflt) { return k < n.size() && n[k] != 0 ? n[k] : dflt; };
    const std::string whole = params + final;
    if (whole == "?25l") {
      visible = false;
    } else if (whole == "?25h") {
      visible = true;
    } else if (whole == "?7l") {
      autowrap = false;
    } else if (whole == "?7h") {
      autowrap = true;
    } else if (final == 'q' && !params.empty() && params.back() == ' ') {
      shape = arg(0, 0);
    } else if (final == 'c' && !params.empty() && params[0] == '?') {
      shape = 100 + std::stoi(params.substr(1));  // the Linux console's sizes
    } else if (whole == "m" || whole == "2J") {
      if (final == 'J') std::fill(cells_.begin(), cells_.end(), " ");
    } else if (final == 'r') {
      top_ = arg(0, 1);
      bottom_ = arg(1, rows_);
      EXPECT_LT(top_, bottom_);
      EXPECT_LE(bottom_, rows_);
      row = col = 1;
    } else if (final == 'H') {
      go(arg(0, 1), arg(1, 1));
    } else if (final == 'A') {
      go(row - arg(0, 1), col);
    } else if (final == 'B') {
      // A real terminal stops at the bottom margin: a move that relies on crossing it is wrong.
      EXPECT_TRUE(row > bottom_ || row + arg(0, 1) <= bottom_) << "ESC[B across the margin";
      go(row + arg(0, 1), col);
    } else if (final == 'C') {
      go(row, col + arg(0, 1));
    } else if (final == 'D') {
      go(row, col - arg(0, 1));
    } else if (final == 'G') {
      go(row, arg(0, 1));
    } else if (whole == "K") {
      for (int c = col; c <= cols_; ++c)
        at(row, c) = " ";
    } else {
      ADD_FAILURE() << "unknown sequence " << whole;
    }
    return j + 1;
  }

  int rows_;
  int cols_;
  int top_ = 1;
  int bottom_;
  std::vector<std::string> cells_;
};

inline std::string glyphs(const Screen& screen, int row, int width, bool utf8) {
  std::string s;
  for (int c = 1; c <= width; ++c) {
    const std::uint8_t code = screen.cell(row, c).code;
    if (utf8) {
      append_utf8(s, cp437_to_unicode(code));
    } else {
      s += ascii_stand_in(code);
    }
  }
  return s;
}

// Where the window of a terminal shorter than the grid stands: `top` is the grid row on the
// terminal's first row. It moves only as far as it takes to hold the cursor's row.
struct Window {
  int top = 1;
  // The function-key row is on: row 25 holds something.
  static bool bottom_row(const Screen& screen, TerminalSize size) {
    if (size.rows >= Screen::kRows || size.rows < 2) return false;
    for (int c = 1; c <= Screen::kCols; ++c) {
      if (screen.cell(Screen::kRows, c).code != ' ') return true;
    }
    return false;
  }
  static int rows(const Screen& screen, TerminalSize size) {
    if (size.rows >= Screen::kRows) return Screen::kOutputRows;
    return size.rows - (bottom_row(screen, size) ? 1 : 0);
  }
  void follow(const Screen& screen, TerminalSize size) {
    const int h = rows(screen, size);
    if (screen.cursor_row() < top) top = screen.cursor_row();
    if (screen.cursor_row() > top + h - 1) top = screen.cursor_row() - h + 1;
    top = std::min(top, Screen::kOutputRows - h + 1);
    if (size.rows >= Screen::kRows) top = 1;
  }
  // The grid row shown on terminal row `at`; 0 for none.
  int grid_row(const Screen& screen, TerminalSize size, int at) const {
    if (size.rows >= Screen::kRows) return at <= Screen::kRows ? at : 0;
    return at <= rows(screen, size) ? top + at - 1 : Screen::kRows;
  }
};

// The terminal shows the grid's rows through the window and its columns as far as it reaches,
// blanks beyond them, and, while a key is awaited, the cursor where the grid has it.
inline void expect_shows(const VirtualTerminal& vt, const Screen& screen, TerminalSize size,
                         bool utf8 = true, Window window = {}) {
  const int width = std::min(size.cols, Screen::kCols);
  for (int r = 1; r <= size.rows; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    const int g = window.grid_row(screen, size, r);
    const std::string expected =
        g != 0 ? glyphs(screen, g, width, utf8) : std::string(static_cast<std::size_t>(width), ' ');
    ASSERT_EQ(vt.row_text(r, width), expected);
    if (size.cols > Screen::kCols) {
      ASSERT_EQ(vt.row_text(r, size.cols).substr(expected.size()),
                std::string(static_cast<std::size_t>(size.cols - width), ' '));
    }
  }
  EXPECT_EQ(vt.visible, screen.cursor_shape() != CursorShape::kHidden);
  if (vt.visible) {
    EXPECT_EQ(vt.row, screen.cursor_row() - window.top + 1);
    EXPECT_EQ(vt.col, std::min({screen.cursor_col(), Screen::kCols, size.cols}));
    // Blinking underline 3 in overwrite mode, blinking block 1 in insert mode.
    EXPECT_EQ(vt.shape, screen.cursor_shape() == CursorShape::kUnderline ? 3 : 1);
  }
}

using quelb_test::put_text;

}  // namespace platform::testing_terminal
