#pragma once
// The grid drawn on a terminal: pure, from the grid to bytes for a sink, with no descriptor.
//
// Rows 1-25 of the grid are drawn from the top-left corner. On a terminal of fewer than 25 rows
// the terminal shows a window on them that always holds the cursor's row: consecutive rows of
// the output area, starting at row 1 and moving down only when the cursor goes below them
// (so that after a scroll of the output area they end at the cursor's row), with row 25 on the
// terminal's last row while it shows something (the function-key row). A resize starts the
// window again from row 1. Columns beyond the terminal's width are cut off, and so is the last
// column of a terminal that wraps as soon as it is written (wraps_at_last_column).
//
// Everything written to the terminal is one of the sequences below, in the forms the terminal's
// capabilities give (terminal_capabilities.h; the built-in xterm forms are shown), or the glyph
// of a cell (code page 437 as UTF-8, or a printable ASCII stand-in when the locale is not
// UTF-8); a cell's byte is never sent as it is. A sequence the terminal has none of is not sent.
//
//   ESC [ m            sgr0: normal attributes: the terminal's own colours stand for attribute 7
//   ESC [ ? 7 l        rmam: autowrap off while the program runs: the grid wraps by itself
//   ESC [ ? 7 h        smam: autowrap back on, at the end
//   ESC [ 1 ; n r      csr: scroll region rows 1-n (n = 24, or the rows of the window), so that
//                      row 25 stays put when the output area scrolls; homes the cursor
//   ESC [ r            the scroll region back to the whole screen, at the end (csr over all
//                      rows where that is not the ECMA-48 form)
//   ESC [ H ESC [ 2 J  clear: home and erase the whole screen (a full repaint starts with it)
//   ESC [ H            home: cursor to row 1, column 1
//   ESC [ r ; c H      cup: cursor to row r, column c; where cup is ECMA-48's, ESC [ r H for
//                      column 1
//   ESC [ A, ESC [ n A cuu1, cuu: cursor up one or n rows; likewise cud (down, n rows),
//   ESC [ C, ESC [ n C cuf1, cuf (right), and cub1 (BS), cub (left)
//   ESC [ n G          hpa: cursor to column n
//   ESC [ K            el: erase from the cursor to the end of the line (to blanks of the
//                      normal attributes), where that is shorter than writing the blanks
//   CR                 cursor to column 1
//   LF                 cursor down one row; at the bottom of the scroll region the region
//                      scrolls up one row: the output area's scroll, never a repaint
//   BEL                bel: the console bell
//   ESC [ ? 25 l       civis: hide the cursor (while output is written)
//   ESC [ ? 25 h       cnorm: show the cursor (while a key is awaited, and at the end)
//   ESC [ 3 SP q       blinking underline cursor (Ss 3): overwrite mode
//   ESC [ 1 SP q       blinking block cursor (Ss 1): insert mode (no terminal draws a half block)
//   ESC [ 0 SP q       Se: the terminal's own cursor shape, at the end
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
#include "console/screen/screen.h"
#include "platform/terminfo/render_options.h"
#include "platform/terminfo/terminal_capabilities.h"

namespace platform {

class Cp437Charset;

struct TerminalSize {
  int rows = console::Screen::kRows;
  int cols = console::Screen::kCols;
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
  // ESC [ n SP q takes it), in place of the entry's reset string; until then that string.
  void set_reset_cursor_shape(int shape) {
    if (shape >= 0 && shape <= 6) reset_shape_ = shape;
  }
  // The terminal was handed back and taken again: the next drawing sends the cursor's
  // visibility and shape afresh.
  void forget_cursor() {
    cursor_visible_.reset();
    cursor_shape_.reset();
  }
  // Something has been drawn: the terminal's modes are the renderer's own (autowrap, the scroll
  // region, the cursor) from the first refresh on.
  bool drawn() const { return drawn_; }
  // What hands the terminal back: modes reset, the cursor visible where the program's cursor
  // stands, the last screen left as it is. Empty while nothing has been drawn.
  std::string restore_sequence() const;

 private:
  using Cells = std::array<console::Cell, console::Screen::kRows * console::Screen::kCols>;

  std::string draw(const console::Screen& screen, int scrolls, int beeps);
  // Places the window for this grid; returns how many rows its contents moved up on the
  // terminal since the last refresh (the grid's scrolls and the window's own moves).
  int place_window(const console::Screen& screen, int scrolls);
  void set_region(std::string& out);
  void scroll(std::string& out, int rows);
  // Writes the cells of grid row `row`, shown on terminal row `at`, from column `from` to `to`
  // that differ from what the terminal shows.
  void draw_cells(std::string& out, const console::Screen& screen, int at, int row, int from,
                  int to);
  // The first column, among the blanks that end the row, where the terminal shows something
  // other than a blank; past the last visible column when there is none.
  int blank_tail(const console::Screen& screen, int at, int row);
  void write_cell(std::string& out, int at, int col, console::Cell cell);
  void append_glyph(std::string& out, std::uint8_t code) const;
  void show_cursor(std::string& out, const console::Screen& screen);
  // The shortest bytes that take the cursor from where it is to terminal row `row`, `col`.
  std::string move(int row, int col) const;
  std::string position(int row, int col) const;
  // Terminal rows and columns: what the terminal shows, by its own rows.
  console::Cell& shown(int row, int col) {
    return shown_[(row - 1) * console::Screen::kCols + col - 1];
  }
  // The grid row shown on terminal row `at`, and the terminal row of grid row `row` (the
  // cursor's, which the window always holds).
  int grid_row(int at) const;
  int terminal_row(int row) const;
  int visible_rows() const;
  int visible_cols() const;
  // Last row of the scroll region (the window's rows); 0 when there is none.
  int region_bottom() const;

  console::ByteSink& out_;
  RenderOptions options_;
  const Cp437Charset* charset_ = nullptr;
  int reset_shape_ = -1;
  // The terminal's cup and csr are ECMA-48's, whose left-out parameters mean 1 and all rows.
  bool ecma_cup_;
  bool ecma_csr_;
  TerminalSize size_;
  // The window: the grid row on terminal row 1 and how many output rows it shows (one fewer
  // than the terminal's while its last row shows row 25). The scroll region set on the
  // terminal: its last row, 0 for none.
  int top_ = 1;
  int window_rows_ = console::Screen::kOutputRows;
  int region_ = 0;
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
