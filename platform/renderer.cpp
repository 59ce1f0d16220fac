#include "platform/renderer.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"
#include "platform/cp437_charset.h"

namespace platform {

using console::Cell;
using console::CursorShape;
using console::Screen;

namespace {

// More bells in one refresh would only ring as one.
constexpr int kMaxBells = 4;

std::string csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

std::string cursor_position(int row, int col) {
  if (row == 1 && col == 1) return "\x1b[H";
  if (col == 1) return "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string_view shape_sequence(CursorStyle style, std::optional<CursorShape> shape) {
  const bool linux_console = style == CursorStyle::kLinuxConsole;
  if (!shape) return linux_console ? "\x1b[?0c" : "\x1b[0 q";
  if (*shape == CursorShape::kHalfBlock) return linux_console ? "\x1b[?4c" : "\x1b[1 q";
  return linux_console ? "\x1b[?2c" : "\x1b[3 q";
}

}  // namespace

Renderer::Renderer(console::ByteSink& out, RenderOptions options, TerminalSize size)
    : out_(out), options_(options) {
  resize(size);
}

void Renderer::resize(TerminalSize size) {
  // Some terminals (a fresh pseudo-terminal) report no size at all.
  if (size.rows <= 0 || size.cols <= 0) size = TerminalSize{};
  size_ = size;
  full_ = true;
  row_ = col_ = 0;
}

int Renderer::visible_rows() const {
  return std::min(size_.rows, Screen::kRows);
}
int Renderer::visible_cols() const {
  return std::min(size_.cols, Screen::kCols);
}
int Renderer::region_bottom() const {
  const int bottom = std::min(size_.rows, Screen::kOutputRows);
  return bottom >= 2 ? bottom : 0;
}

void Renderer::refresh(Screen& screen) {
  const Screen::Damage damage = screen.take_damage();
  const std::string out = draw(screen, damage.scrolls, damage.beeps);
  last_ = screen;
  if (!out.empty()) out_.write(out);
}

void Renderer::repaint() {
  full_ = true;
  const std::string out = draw(last_, 0, 0);
  out_.write(out);
}

std::string Renderer::draw(const Screen& screen, int scrolls, int beeps) {
  std::string out;
  // The changed cells are found by comparing with what the terminal shows, not from the damage
  // bits: on a terminal of fewer than 24 rows a scroll brings grid rows into view that were
  // never drawn, and a full repaint has to draw what did not change.
  if (screen.cursor_shape() == CursorShape::kHidden && cursor_visible_ != false) {
    out += "\x1b[?25l";
    cursor_visible_ = false;
  }
  if (full_) {
    out += "\x1b[m\x1b[?7l";
    if (region_bottom() != 0) out += "\x1b[1;" + std::to_string(region_bottom()) + "r";
    out += "\x1b[H\x1b[2J";
    shown_.fill(Cell{});
    row_ = col_ = 1;
    full_ = false;
    drawn_ = true;
  } else if (scrolls > 0) {
    scroll(out, scrolls);
  }
  for (int row = 1; row <= visible_rows(); ++row) {
    const int tail = blank_tail(screen, row);
    draw_cells(out, screen, row, 1, tail - 1);
    if (tail > visible_cols()) continue;
    // The row ends in blanks where the terminal still shows something: erasing to the end of
    // the line may be shorter than writing the blanks.
    const std::string erase = move(row, tail) + "\x1b[K";
    std::string cells;
    draw_cells(cells, screen, row, tail, visible_cols());
    if (erase.size() < cells.size()) {
      // Writing the cells has already marked them as shown (blanks); only the cursor differs.
      row_ = row;
      col_ = tail;
      out += erase;
    } else {
      out += cells;
    }
  }
  out.append(std::min(beeps, kMaxBells), '\a');
  if (screen.cursor_shape() != CursorShape::kHidden) show_cursor(out, screen);
  return out;
}

void Renderer::draw_cells(std::string& out, const Screen& screen, int row, int from, int to) {
  for (int col = from; col <= to; ++col) {
    const Cell& cell = screen.cell(row, col);
    if (cell == shown(row, col)) continue;
    // Between the cursor and this cell all cells are unchanged: rewriting them may be
    // shorter than moving over them.
    std::string step = move(row, col);
    if (row_ == row && col_ != 0 && col_ < col) {
      std::string again;
      for (int c = col_; c < col && again.size() <= step.size(); ++c)
        append_glyph(again, shown(row, c).code);
      if (again.size() <= step.size()) step = again;
    }
    out += step;
    write_cell(out, row, col, cell);
  }
}

int Renderer::blank_tail(const Screen& screen, int row) {
  int tail = visible_cols() + 1;
  while (tail > 1 && screen.cell(row, tail - 1) == Cell{})
    --tail;
  // Blanks the terminal already shows at the start of the tail are left alone.
  while (tail <= visible_cols() && shown(row, tail) == Cell{})
    ++tail;
  return tail;
}

void Renderer::scroll(std::string& out, int scrolls) {
  const int bottom = region_bottom();
  if (bottom == 0) return;  // no region: the changed rows are simply rewritten
  const int n = std::min(scrolls, bottom);
  const int at_col = col_ != 0 ? col_ : 1;
  out += move(bottom, at_col);
  out.append(n, '\n');
  row_ = bottom;
  col_ = at_col;
  for (int row = 1; row <= bottom; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col)
      shown(row, col) = row + n <= bottom ? shown(row + n, col) : Cell{};
  }
}

void Renderer::write_cell(std::string& out, int row, int col, Cell cell) {
  append_glyph(out, cell.code);
  shown(row, col) = cell;
  row_ = row;
  // At the terminal's last column the cursor stays put or waits to wrap, depending on the
  // terminal: its column is no longer known.
  col_ = col < size_.cols ? col + 1 : 0;
}

void Renderer::append_glyph(std::string& out, std::uint8_t code) const {
  if (options_.utf8) {
    append_utf8(out, cp437_to_unicode(code));
  } else if (charset_ != nullptr) {
    out += charset_->glyph(code);
  } else {
    out += ascii_stand_in(code);
  }
}

void Renderer::show_cursor(std::string& out, const Screen& screen) {
  // A full line's cursor (column 81) stands on column 80.
  const int row = std::min(screen.cursor_row(), visible_rows());
  const int col = std::min({screen.cursor_col(), Screen::kCols, size_.cols});
  out += move(row, col);
  row_ = row;
  col_ = col;
  if (cursor_shape_ != screen.cursor_shape()) {
    cursor_shape_ = screen.cursor_shape();
    out += shape_sequence(options_.cursor_style, cursor_shape_);
  }
  if (cursor_visible_ != true) {
    out += "\x1b[?25h";
    cursor_visible_ = true;
  }
}

std::string Renderer::move(int row, int col) const {
  if (row == row_ && col == col_) return "";
  std::string best = cursor_position(row, col);
  if (row_ == 0) return best;

  std::string vertical[3];
  int vertical_count = 0;
  if (row == row_) {
    vertical[vertical_count++] = "";
  } else if (row > row_) {
    // Inside the scroll region a line feed scrolls at its bottom row and ESC[B stops there, so
    // row 25 below it is reached by position only.
    if (row <= region_bottom()) {
      vertical[vertical_count++] = std::string(row - row_, '\n');
      vertical[vertical_count++] = csi(row - row_, 'B');
    }
  } else {
    vertical[vertical_count++] = csi(row_ - row, 'A');
  }

  std::string horizontal[6];
  int horizontal_count = 0;
  if (col == col_) horizontal[horizontal_count++] = "";
  if (col == 1) horizontal[horizontal_count++] = "\r";
  if (col_ != 0 && col < col_) {
    horizontal[horizontal_count++] = std::string(col_ - col, '\b');
    horizontal[horizontal_count++] = csi(col_ - col, 'D');
  }
  if (col_ != 0 && col > col_) horizontal[horizontal_count++] = csi(col - col_, 'C');
  if (col > 1) {
    horizontal[horizontal_count++] = csi(col, 'G');
    horizontal[horizontal_count++] = "\r" + csi(col - 1, 'C');
  }

  for (int v = 0; v < vertical_count; ++v) {
    for (int h = 0; h < horizontal_count; ++h) {
      if (horizontal[h].size() + vertical[v].size() < best.size())
        best = horizontal[h] + vertical[v];
    }
  }
  return best;
}

std::string Renderer::restore_sequence() const {
  if (!drawn_) return "";
  std::string out = "\x1b[r\x1b[?7h";
  if (options_.cursor_style == CursorStyle::kDecscusr) {
    out += "\x1b[" + std::to_string(reset_shape_) + " q";
  } else {
    out += shape_sequence(options_.cursor_style, std::nullopt);
  }
  out += "\x1b[?25h";
  const int row = std::clamp(last_.cursor_row(), 1, std::min(size_.rows, Screen::kRows));
  const int col = std::clamp(last_.cursor_col(), 1, std::min(size_.cols, Screen::kCols));
  out += cursor_position(row, col);
  return out;
}

}  // namespace platform
