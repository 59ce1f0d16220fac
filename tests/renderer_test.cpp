#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/byte_sink.h"
#include "console/screen.h"
#include "platform/cp437.h"
#include "platform/renderer.h"

namespace platform {
namespace {

using console::CursorShape;
using console::Screen;

// Keeps each write apart, to see that a refresh is one write.
class WriteLog : public console::ByteSink {
 public:
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::string take() {
    std::string all;
    for (const std::string& w : writes)
      all += w;
    writes.clear();
    return all;
  }
  std::vector<std::string> writes;
};

// A terminal that understands exactly the sequences the renderer may send and fails the test
// on anything else: an unknown sequence, a raw control byte, a move off the screen, or a
// character written at the last column with autowrap on.
class VirtualTerminal {
 public:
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

std::string glyphs(const Screen& screen, int row, int width, bool utf8) {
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
void expect_shows(const VirtualTerminal& vt, const Screen& screen, TerminalSize size,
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

void put_text(Screen& s, std::string_view text) {
  for (unsigned char c : text)
    s.put_char(c);
}

// The modes and the erase of the first refresh, on a terminal of 25 rows or more.
constexpr std::string_view kFirstRefresh = "\x1b[?25l\x1b[m\x1b[?7l\x1b[1;24r\x1b[H\x1b[2J";

class RendererTest : public testing::Test {
 protected:
  WriteLog log;
  Screen screen;
  Renderer renderer{log, RenderOptions{}, TerminalSize{}};

  std::string refresh() {
    renderer.refresh(screen);
    EXPECT_LE(log.writes.size(), 1u) << "a refresh is one write";
    return log.take();
  }
};

TEST_F(RendererTest, FirstRefreshSetsTheModesAndErasesTheScreen) {
  // A blank grid with its cursor hidden: the cursor is hidden (its state is not known yet),
  // autowrap off, rows 1-24 scroll, and the erase leaves nothing more to draw.
  EXPECT_EQ(refresh(), kFirstRefresh);
  EXPECT_EQ(refresh(), "");  // nothing changed: nothing written
}

TEST_F(RendererTest, AppendingAtTheCursorIsTheCharacterAlone) {
  refresh();
  screen.put_char('A');
  EXPECT_EQ(refresh(), "A");  // the erase left the cursor at 1,1, where the A goes
  screen.set_cursor_shape(CursorShape::kUnderline);
  EXPECT_EQ(refresh(), "\x1b[3 q\x1b[?25h");  // the cursor already stands after the A
  screen.put_char('B');
  EXPECT_EQ(refresh(), "B");  // shown, same shape, and the B moves it where it belongs
}

TEST_F(RendererTest, OnlyChangedCellsAreWrittenWithTheShortestMove) {
  refresh();
  screen.set_cursor(3, 1);
  put_text(screen, "HELLO WORLD");
  EXPECT_EQ(refresh(), "\n\nHELLO WORLD");  // two LFs from 1,1 are shorter than ESC[3H
  screen.put_cell(3, 1, 'J');
  EXPECT_EQ(refresh(), "\rJ");  // from 3,12 to column 1 of the same row: CR
  screen.put_cell(20, 40, 'Z');
  // From 3,2: ESC[20;40H is 8 bytes; a relative move is ESC[17B plus ESC[38C or ESC[40G, 10.
  EXPECT_EQ(refresh(), "\x1b[20;40HZ");
}

TEST_F(RendererTest, ShortGapsAreRewrittenLongOnesSkipped) {
  refresh();
  put_text(screen, "ABCDEFGHIJ");
  refresh();
  screen.put_cell(1, 1, 'a');
  screen.put_cell(1, 3, 'c');
  screen.put_cell(1, 9, 'i');
  // CR to column 1; the unchanged B costs 1 byte against 3 for ESC[C; the five cells D-H cost 5
  // against 4 for ESC[5C.
  EXPECT_EQ(refresh(), "\raBc\x1b[5Ci");
}

TEST_F(RendererTest, ABlankEndOfRowIsErasedWhenThatIsShorter) {
  refresh();
  put_text(screen, "N=? abcdefghij");
  refresh();
  // The answer erased, the cursor at 1,15: ESC[5G (shorter than ESC[10D) and ten blanks cost
  // 14 bytes, ESC[5G and ESC[K 7. The prompt's own blank at column 4 is left alone.
  for (int col = 5; col <= 14; ++col)
    screen.put_cell(1, col, ' ');
  screen.set_cursor(1, 5);
  EXPECT_EQ(refresh(), "\x1b[5G\x1b[K");
  // One shown cell in a blank end: its blank after a BS is 2 bytes, BS and ESC[K 4. The cursor
  // is hidden, so it stays after the blank.
  put_text(screen, "ab");
  refresh();
  screen.put_cell(1, 6, ' ');
  screen.set_cursor(1, 6);
  EXPECT_EQ(refresh(), "\b ");
}

TEST_F(RendererTest, AScrollIsTheTerminalsOwnLineFeed) {
  refresh();
  screen.set_cursor(24, 1);
  screen.put_char('a');
  EXPECT_EQ(refresh(), "\x1b[24Ha");  // ESC[24H ties with ESC[23B and needs no column
  screen.line_end();
  screen.put_char('b');
  // LF at the bottom of the region moves the a to row 23 and leaves row 25 alone; the b is
  // then written after a CR. Nothing is repainted.
  EXPECT_EQ(refresh(), "\n\rb");

  VirtualTerminal vt(25, 80);
  Screen fresh;
  Renderer r(log, RenderOptions{}, TerminalSize{});
  fresh.put_cell(25, 1, 'F');
  for (int i = 0; i < 30; ++i) {
    put_text(fresh, "line " + std::to_string(i));
    fresh.line_end();
  }
  r.refresh(fresh);
  vt.feed(log.take());
  for (int i = 0; i < 3; ++i)
    fresh.line_end();
  r.refresh(fresh);
  // The F on row 25 was drawn last, so the cursor first goes up to the region's bottom row.
  const std::string out = log.take();
  EXPECT_EQ(out, "\x1b[A\n\n\n");
  vt.feed(out);
  expect_shows(vt, fresh, TerminalSize{});
}

TEST_F(RendererTest, NoCellReachesTheTerminalAsAControlByte) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    WriteLog sink;
    Screen s;
    Renderer r(sink, RenderOptions{utf8, {}}, TerminalSize{});
    for (int code = 0; code < 256; ++code)
      s.put_cell(1 + code / 64, 1 + code % 64, static_cast<std::uint8_t>(code));
    r.refresh(s);
    const std::string out = sink.take();
    VirtualTerminal vt(25, 80);
    vt.feed(out);
    expect_shows(vt, s, TerminalSize{}, utf8);
    EXPECT_EQ(vt.bells, 0);  // code 7 is a dot, not the bell
    if (!utf8) {
      for (unsigned char b : out.substr(kFirstRefresh.size()))
        EXPECT_LT(b, 128) << "non-ASCII byte";
    }
  }
}

TEST_F(RendererTest, CodePageGlyphsGoOutAsUtf8OrAsciiStandIns) {
  // 130 is e acute (U+00E9), 219 the full block (U+2588), 1 the white smiling face (U+263A).
  refresh();
  screen.put_cell(1, 1, 130);
  screen.put_cell(1, 2, 219);
  screen.put_cell(1, 3, 1);
  EXPECT_EQ(refresh(), "\xc3\xa9\xe2\x96\x88\xe2\x98\xba");

  Renderer ascii(log, RenderOptions{false, {}}, TerminalSize{});
  ascii.refresh(screen);
  // The accent dropped, a block as #, the face as o.
  EXPECT_EQ(log.take(), std::string(kFirstRefresh) + "e#o");
}

TEST_F(RendererTest, CursorShapeAndVisibilityAreSentOnlyWhenTheyChange) {
  refresh();
  struct Step {
    CursorShape shape;
    std::string_view bytes;
  } steps[] = {
      {CursorShape::kUnderline, "\x1b[3 q\x1b[?25h"},
      {CursorShape::kHalfBlock, "\x1b[1 q"},
      {CursorShape::kHalfBlock, ""},
      {CursorShape::kHidden, "\x1b[?25l"},
      {CursorShape::kHalfBlock, "\x1b[?25h"},  // the terminal still has the block shape
      {CursorShape::kUnderline, "\x1b[3 q"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.shape));
    screen.set_cursor_shape(s.shape);
    EXPECT_EQ(refresh(), s.bytes);
  }

  Screen linux_screen;
  RenderOptions console_options;
  console_options.caps.underline_cursor = "\x1b[?2c";
  console_options.caps.block_cursor = "\x1b[?4c";
  Renderer linux_console(log, console_options, TerminalSize{});
  linux_screen.set_cursor_shape(CursorShape::kHalfBlock);
  linux_console.refresh(linux_screen);
  EXPECT_TRUE(log.take().ends_with("\x1b[?4c\x1b[?25h"));  // the console's lower half block
}

TEST_F(RendererTest, BeepsAreTheBell) {
  refresh();
  screen.beep();
  EXPECT_EQ(refresh(), "\a");
}

TEST_F(RendererTest, AResizeRedrawsEverythingAtTheNextRefresh) {
  refresh();
  screen.set_cursor(2, 1);
  put_text(screen, "kept");
  screen.set_cursor_shape(CursorShape::kUnderline);
  refresh();
  const TerminalSize bigger{30, 100};
  renderer.resize(bigger);
  // The terminal may have lost or moved anything: a new one that knows nothing of the old.
  VirtualTerminal vt(bigger.rows, bigger.cols);
  vt.shape = 3;  // but a resize keeps the cursor's shape, so it is not sent again
  const std::string out = refresh();
  EXPECT_TRUE(out.starts_with("\x1b[m\x1b[?7l\x1b[1;24r\x1b[H\x1b[2J")) << out;
  vt.feed(out);
  expect_shows(vt, screen, bigger);

  // repaint() does the same from the grid of the last refresh, with no grid at hand.
  VirtualTerminal again(bigger.rows, bigger.cols);
  again.shape = 3;
  renderer.resize(bigger);
  renderer.repaint();
  ASSERT_EQ(log.writes.size(), 1u);
  again.feed(log.take());
  expect_shows(again, screen, bigger);
}

TEST_F(RendererTest, RestoreSequenceHandsTheTerminalBackWithTheCursorInPlace) {
  EXPECT_EQ(renderer.restore_sequence(), "");  // nothing drawn, nothing to undo
  refresh();
  screen.set_cursor(3, 5);
  refresh();
  // Region and autowrap reset (the region reset homes the cursor, so the move comes last),
  // the terminal's own cursor shape, visible.
  EXPECT_EQ(renderer.restore_sequence(), "\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[3;5H");
}

// Random grids on terminals of several sizes: after every refresh the terminal shows what the
// grid holds, as far as it reaches.
TEST(Renderer, KeepsTerminalsOfAnySizeInStepWithTheGrid) {
  const TerminalSize sizes[] = {{25, 80}, {24, 80}, {30, 100}, {10, 40},
                                {1, 10},  {2, 81},  {20, 80},  {3, 20}};
  for (const TerminalSize size : sizes) {
    SCOPED_TRACE(testing::Message() << size.rows << "x" << size.cols);
    std::mt19937 rng(static_cast<unsigned>(size.rows * 1000 + size.cols));
    WriteLog log;
    Screen screen;
    Renderer renderer(log, RenderOptions{}, size);
    VirtualTerminal vt(size.rows, size.cols);
    Window window;
    for (int step = 0; step < 400; ++step) {
      switch (rng() % 10) {
        case 0:
          screen.line_end();
          break;
        case 1:
          screen.put_cell(1 + rng() % 25, 1 + rng() % 80, static_cast<std::uint8_t>(rng()));
          break;
        case 2:
          screen.set_cursor(1 + rng() % 24, 1 + rng() % 81);
          break;
        case 3:
          screen.set_cursor_shape(static_cast<CursorShape>(rng() % 3));
          break;
        case 4:
          if (rng() % 20 == 0) screen.clear();
          break;
        default:
          for (int n = static_cast<int>(rng() % 30); n > 0; --n)
            screen.put_char(static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 'a' + rng() % 26));
      }
      if (rng() % 3 == 0) {
        renderer.refresh(screen);
        ASSERT_LE(log.writes.size(), 1u);
        const std::string out = log.take();
        vt.feed(out);
        window.follow(screen, size);
        ASSERT_NO_FATAL_FAILURE(expect_shows(vt, screen, size, true, window))
            << "step " << step << " " << testing::PrintToString(out);
      }
    }
  }
}

}  // namespace
}  // namespace platform
