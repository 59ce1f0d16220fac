#pragma once
// The grid drawn on a terminal: pure, from the grid to bytes for a sink, with no descriptor.
//
// The program owns rows 1-25 from the top-left corner. Everything it writes to the terminal is
// one of the sequences below or the glyph of a cell (code page 437 as UTF-8, or a printable
// ASCII stand-in when the locale is not UTF-8); a cell's byte is never sent as it is.
//
//   ESC [ m            normal attributes: the terminal's own colours stand for attribute 7
//   ESC [ ? 7 l        autowrap off while the program runs: the grid wraps by itself
//   ESC [ ? 7 h        autowrap back on, at the end
//   ESC [ 1 ; n r      scroll region rows 1-n (n = 24, or fewer on a smaller terminal), so that
//                      row 25 stays put when the output area scrolls; homes the cursor
//   ESC [ r            scroll region back to the whole screen, at the end
//   ESC [ H            cursor to row 1, column 1
//   ESC [ 2 J          erase the whole screen (a full repaint starts with it)
//   ESC [ r H          cursor to row r, column 1
//   ESC [ r ; c H      cursor to row r, column c
//   ESC [ n A / B      cursor up / down n rows (the n is left out when it is 1)
//   ESC [ n C / D      cursor right / left n columns (likewise)
//   ESC [ n G          cursor to column n
//   ESC [ K            erase from the cursor to the end of the line (to blanks of the normal
//                      attributes), where that is shorter than writing the blanks
//   CR                 cursor to column 1
//   LF                 cursor down one row; at the bottom of the scroll region the region
//                      scrolls up one row: the output area's scroll, never a repaint
//   BS                 cursor left one column
//   BEL                the console bell
//   ESC [ ? 25 l       hide the cursor (while output is written)
//   ESC [ ? 25 h       show the cursor (while a key is awaited, and at the end)
//   ESC [ 3 SP q       blinking underline cursor: overwrite mode
//   ESC [ 1 SP q       blinking block cursor: insert mode (no terminal draws a half block)
//   ESC [ 0 SP q       the terminal's own cursor shape, at the end
//   On the Linux console, which has its own cursor sizes instead of the three above:
//   ESC [ ? 2 c        underline;   ESC [ ? 4 c  lower half block;   ESC [ ? 0 c  default
//
// Nothing is written before the first refresh: it sets the modes, homes the cursor and erases
// the screen, and draws the grid (which starts out all changed).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/byte_sink.h"
#include "console/screen.h"

namespace platform {

class Cp437Charset;

struct TerminalSize {
  int rows = console::Screen::kRows;
  int cols = console::Screen::kCols;
};

enum class CursorStyle : std::uint8_t {
  kDecscusr,      // xterm and those that follow it: ESC [ n SP q
  kLinuxConsole,  // ESC [ ? n c
};

struct RenderOptions {
  bool utf8 = true;
  CursorStyle cursor_style = CursorStyle::kDecscusr;
};

// Brings a terminal up to date with the grid. It keeps what the terminal shows and rewrites
// only the cells that differ, each refresh in one write to the sink.
class Renderer {
 public:
  Renderer(console::ByteSink& out, RenderOptions options, TerminalSize size);

  // Takes the grid's damage record: its scrolls become the terminal's scrolls, its beeps the
  // bell; then the changed cells, the cursor position and the cursor shape follow.
  void refresh(console::Screen& screen);
  // The terminal changed size: the next refresh or repaint draws everything.
  void resize(TerminalSize size);
  // Draws everything again, from the grid as the last refresh saw it.
  void repaint();
  // A terminal that is not UTF-8 is sent each glyph in the locale's own character set where it
  // has one (cp437_charset.h), instead of the ASCII stand-in. Kept, not copied.
  void use_charset(const Cp437Charset* charset) { charset_ = charset; }
  // The cursor shape to hand back at the end, as the terminal reported it at start (0-6, as
  // ESC [ n SP q takes it); 0, the terminal's own default, until then.
  void set_reset_cursor_shape(int shape) {
    if (shape >= 0 && shape <= 6) reset_shape_ = shape;
  }
  // The terminal was handed back and taken again: the next drawing sends the cursor's
  // visibility and shape afresh.
  void forget_cursor() {
    cursor_visible_.reset();
    cursor_shape_.reset();
  }
  // What hands the terminal back: modes reset, the cursor visible where the program's cursor
  // stands, the last screen left as it is. Empty while nothing has been drawn.
  std::string restore_sequence() const;

 private:
  using Cells = std::array<console::Cell, console::Screen::kRows * console::Screen::kCols>;

  std::string draw(const console::Screen& screen, int scrolls, int beeps);
  void scroll(std::string& out, int scrolls);
  // Writes the cells of `row` from column `from` to `to` that differ from what is shown.
  void draw_cells(std::string& out, const console::Screen& screen, int row, int from, int to);
  // The first column, among the blanks that end `row` in the grid, where the terminal shows
  // something other than a blank; past the last visible column when there is none.
  int blank_tail(const console::Screen& screen, int row);
  void write_cell(std::string& out, int row, int col, console::Cell cell);
  void append_glyph(std::string& out, std::uint8_t code) const;
  void show_cursor(std::string& out, const console::Screen& screen);
  // The shortest bytes that take the cursor from where it is to (row, col).
  std::string move(int row, int col) const;
  console::Cell& shown(int row, int col) {
    return shown_[(row - 1) * console::Screen::kCols + col - 1];
  }
  int visible_rows() const;
  int visible_cols() const;
  // Last row of the scroll region; 0 when the terminal is too small to have one.
  int region_bottom() const;

  console::ByteSink& out_;
  RenderOptions options_;
  const Cp437Charset* charset_ = nullptr;
  int reset_shape_ = 0;
  TerminalSize size_;
  console::Screen last_;
  Cells shown_{};
  bool full_ = true;
  bool drawn_ = false;
  // The terminal's cursor; 0 for a row or column not known.
  int row_ = 0;
  int col_ = 0;
  std::optional<bool> cursor_visible_;
  std::optional<console::CursorShape> cursor_shape_;
};

}  // namespace platform
