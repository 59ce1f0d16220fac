#include "platform/terminal/renderer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/charset/cp437.h"
#include "platform/charset/cp437_charset.h"

namespace platform {

using console::Cell;
using console::CursorShape;
using console::Screen;

namespace {

// More bells in one refresh would only ring as one.
constexpr int kMaxBells = 4;

constexpr std::string_view kEcmaCup = "\x1b[%i%p1%d;%p2%dH";
constexpr std::string_view kEcmaCsr = "\x1b[%i%p1%d;%p2%dr";

// A cell the terminal cannot be showing: after a repaint without an erase every cell differs.
constexpr Cell kUnknown{0, 0};

// A relative move of n steps by the one-step and n-step strings; "" when the terminal has
// neither.
std::string relative(const TerminalCapabilities& caps, const std::string& one,
                     const std::string& many, int n) {
  if (n == 1 && !one.empty()) return one;
  if (!many.empty()) return caps.expand(many, n);
  std::string out;
  if (!one.empty()) {
    for (int i = 0; i < n; ++i)
      out += one;
  }
  return out;
}

bool blank_row(const Screen& screen, int row) {
  for (int col = 1; col <= Screen::kCols; ++col) {
    if (screen.cell(row, col) != Cell{}) return false;
  }
  return true;
}

}  // namespace

Renderer::Renderer(console::ByteSink& out, RenderOptions options, TerminalSize size)
    : out_(out),
      options_(std::move(options)),
      ecma_cup_(options_.caps.cursor_address == kEcmaCup),
      ecma_csr_(options_.caps.scroll_region == kEcmaCsr) {
  resize(size);
}

void Renderer::resize(TerminalSize size) {
  // Some terminals (a fresh pseudo-terminal) report no size at all.
  if (size.rows <= 0 || size.cols <= 0) size = TerminalSize{};
  size_ = size;
  full_ = true;
  row_ = col_ = 0;
  top_ = 1;
}

int Renderer::visible_rows() const {
  return std::min(size_.rows, Screen::kRows);
}
int Renderer::visible_cols() const {
  if (options_.caps.wraps_at_last_column && size_.cols <= Screen::kCols)
    return std::max(size_.cols - 1, 1);
  return std::min(size_.cols, Screen::kCols);
}
int Renderer::region_bottom() const {
  if (options_.caps.scroll_region.empty()) return 0;
  return window_rows_ >= 2 ? window_rows_ : 0;
}
int Renderer::grid_row(int at) const {
  if (size_.rows >= Screen::kRows) return at;
  return at <= window_rows_ ? top_ + at - 1 : Screen::kRows;
}
int Renderer::terminal_row(int row) const {
  if (size_.rows >= Screen::kRows) return row;
  return std::clamp(row - top_ + 1, 1, window_rows_);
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

int Renderer::place_window(const Screen& screen, int scrolls) {
  if (size_.rows >= Screen::kRows) {
    window_rows_ = Screen::kOutputRows;
    return scrolls;
  }
  // The function-key row takes the last row, unless that would leave no row for the cursor.
  const bool bottom_row = size_.rows >= 2 && !blank_row(screen, Screen::kRows);
  window_rows_ = size_.rows - (bottom_row ? 1 : 0);
  const int before = top_;
  const int cursor = screen.cursor_row();
  top_ = std::clamp(top_, cursor - window_rows_ + 1, cursor);
  top_ = std::clamp(top_, 1, Screen::kOutputRows - window_rows_ + 1);
  return top_ - before + scrolls;
}

void Renderer::set_region(std::string& out) {
  const TerminalCapabilities& caps = options_.caps;
  const int bottom = region_bottom();
  if (bottom != 0) {
    out += caps.expand(caps.scroll_region, 0, bottom - 1);
  } else if (region_ != 0) {
    out += ecma_csr_ ? "\x1b[r" : caps.expand(caps.scroll_region, 0, size_.rows - 1);
  } else {
    return;
  }
  region_ = bottom;
  row_ = col_ = 1;  // setting the region homes the cursor
}

std::string Renderer::draw(const Screen& screen, int scrolls, int beeps) {
  const TerminalCapabilities& caps = options_.caps;
  std::string out;
  // The changed cells are found by comparing with what the terminal shows, not from the damage
  // bits: a scroll or a moved window brings grid rows into view that were never drawn, and a
  // full repaint has to draw what did not change.
  if (screen.cursor_shape() == CursorShape::kHidden && cursor_visible_ != false &&
      !caps.cursor_invisible.empty()) {
    out += caps.cursor_invisible;
    cursor_visible_ = false;
  }
  const int old_region = region_bottom();
  const int shift = place_window(screen, scrolls);
  if (full_) {
    out += caps.attributes_off;
    out += caps.autowrap_off;
    set_region(out);
    if (caps.clear_screen.empty()) {
      out += position(1, 1);
      shown_.fill(kUnknown);
    } else {
      out += caps.clear_screen;
      shown_.fill(Cell{});
    }
    row_ = col_ = 1;
    full_ = false;
    drawn_ = true;
  } else if (region_bottom() != old_region) {
    // The function-key row came or went on a short terminal: the window has other rows now.
    set_region(out);
  } else if (shift > 0) {
    scroll(out, shift);
  }
  for (int at = 1; at <= visible_rows(); ++at) {
    const int row = grid_row(at);
    const int tail = blank_tail(screen, at, row);
    draw_cells(out, screen, at, row, 1, tail - 1);
    if (tail > visible_cols()) continue;
    // The row ends in blanks where the terminal still shows something: erasing to the end of
    // the line may be shorter than writing the blanks.
    const std::string erase =
        caps.clear_to_eol.empty() ? std::string() : move(at, tail) + caps.clear_to_eol;
    std::string cells;
    draw_cells(cells, screen, at, row, tail, visible_cols());
    if (!erase.empty() && erase.size() < cells.size()) {
      // Writing the cells has already marked them as shown (blanks); only the cursor differs.
      row_ = at;
      col_ = tail;
      out += erase;
    } else {
      out += cells;
    }
  }
  for (int i = std::min(beeps, kMaxBells); i > 0; --i)
    out += caps.bell;
  if (screen.cursor_shape() != CursorShape::kHidden) show_cursor(out, screen);
  return out;
}

void Renderer::draw_cells(std::string& out, const Screen& screen, int at, int row, int from,
                          int to) {
  for (int col = from; col <= to; ++col) {
    const Cell& cell = screen.cell(row, col);
    if (cell == shown(at, col)) continue;
    // Between the cursor and this cell all cells are unchanged: rewriting them may be
    // shorter than moving over them.
    std::string step = move(at, col);
    if (row_ == at && col_ != 0 && col_ < col) {
      std::string again;
      for (int c = col_; c < col && again.size() <= step.size(); ++c) {
        if (shown(at, c) == kUnknown) again.append(step.size() + 1, ' ');  // not to be rewritten
        append_glyph(again, shown(at, c).code);
      }
      if (again.size() <= step.size()) step = again;
    }
    out += step;
    write_cell(out, at, col, cell);
  }
}

int Renderer::blank_tail(const Screen& screen, int at, int row) {
  int tail = visible_cols() + 1;
  while (tail > 1 && screen.cell(row, tail - 1) == Cell{})
    --tail;
  // Blanks the terminal already shows at the start of the tail are left alone.
  while (tail <= visible_cols() && shown(at, tail) == Cell{})
    ++tail;
  return tail;
}

void Renderer::scroll(std::string& out, int rows) {
  const int bottom = region_bottom();
  if (bottom == 0) return;  // no region: the changed rows are simply rewritten
  const int n = std::min(rows, bottom);
  const int at_col = col_ != 0 ? col_ : 1;
  out += move(bottom, at_col);
  out.append(n, '\n');
  row_ = bottom;
  col_ = at_col;
  for (int at = 1; at <= bottom; ++at) {
    for (int col = 1; col <= Screen::kCols; ++col)
      shown(at, col) = at + n <= bottom ? shown(at + n, col) : Cell{};
  }
}

void Renderer::write_cell(std::string& out, int at, int col, Cell cell) {
  append_glyph(out, cell.code);
  shown(at, col) = cell;
  row_ = at;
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
  const int row = terminal_row(screen.cursor_row());
  const int col = std::min({screen.cursor_col(), Screen::kCols, visible_cols()});
  out += move(row, col);
  row_ = row;
  col_ = col;
  if (cursor_shape_ != screen.cursor_shape()) {
    cursor_shape_ = screen.cursor_shape();
    const TerminalCapabilities& caps = options_.caps;
    out += *cursor_shape_ == CursorShape::kHalfBlock ? caps.block_cursor : caps.underline_cursor;
  }
  if (cursor_visible_ != true) {
    out += options_.caps.cursor_normal;
    cursor_visible_ = true;
  }
}

std::string Renderer::position(int row, int col) const {
  const TerminalCapabilities& caps = options_.caps;
  if (row == 1 && col == 1 && !caps.cursor_home.empty()) return caps.cursor_home;
  if (ecma_cup_ && col == 1) return "\x1b[" + std::to_string(row) + "H";
  return caps.expand(caps.cursor_address, row - 1, col - 1);
}

std::string Renderer::move(int row, int col) const {
  if (row == row_ && col == col_) return "";
  std::string best = position(row, col);
  if (row_ == 0) return best;
  const TerminalCapabilities& caps = options_.caps;

  std::string vertical[3];
  int vertical_count = 0;
  if (row == row_) {
    vertical[vertical_count++] = "";
  } else if (row > row_) {
    // Inside the scroll region a line feed scrolls at its bottom row and a move down stops
    // there, so row 25 below it is reached by position only.
    if (row <= region_bottom()) {
      vertical[vertical_count++] = std::string(row - row_, '\n');
      vertical[vertical_count++] = relative(caps, "", caps.cursor_down_n, row - row_);
    }
  } else {
    vertical[vertical_count++] = relative(caps, caps.cursor_up, caps.cursor_up_n, row_ - row);
  }

  std::string horizontal[6];
  int horizontal_count = 0;
  if (col == col_) horizontal[horizontal_count++] = "";
  if (col == 1) horizontal[horizontal_count++] = "\r";
  if (col_ != 0 && col < col_) {
    horizontal[horizontal_count++] = relative(caps, caps.cursor_left, "", col_ - col);
    horizontal[horizontal_count++] = relative(caps, "", caps.cursor_left_n, col_ - col);
  }
  if (col_ != 0 && col > col_)
    horizontal[horizontal_count++] =
        relative(caps, caps.cursor_right, caps.cursor_right_n, col - col_);
  if (col > 1) {
    if (!caps.column_address.empty())
      horizontal[horizontal_count++] = caps.expand(caps.column_address, col - 1);
    const std::string right = relative(caps, caps.cursor_right, caps.cursor_right_n, col - 1);
    if (!right.empty()) horizontal[horizontal_count++] = "\r" + right;
  }

  for (int v = 0; v < vertical_count; ++v) {
    // A move the terminal has no string for is no candidate.
    if (vertical[v].empty() && row != row_) continue;
    for (int h = 0; h < horizontal_count; ++h) {
      if (horizontal[h].empty() && col != col_) continue;
      if (horizontal[h].size() + vertical[v].size() < best.size())
        best = horizontal[h] + vertical[v];
    }
  }
  return best;
}

std::string Renderer::restore_sequence() const {
  if (!drawn_) return "";
  const TerminalCapabilities& caps = options_.caps;
  std::string out;
  if (!caps.scroll_region.empty())
    out += ecma_csr_ ? "\x1b[r" : caps.expand(caps.scroll_region, 0, size_.rows - 1);
  if (!caps.autowrap_off.empty()) out += caps.autowrap_on;
  // The shape the terminal reported at start, where it was asked, else the entry's own reset.
  if (reset_shape_ >= 0 && !caps.default_cursor.empty()) {
    out += "\x1b[" + std::to_string(reset_shape_) + " q";
  } else {
    out += caps.default_cursor;
  }
  out += caps.cursor_normal;
  const int row = std::clamp(terminal_row(last_.cursor_row()), 1, visible_rows());
  const int col = std::clamp(last_.cursor_col(), 1, visible_cols());
  // The region's reset homes the cursor, so the move comes last.
  return out + position(row, col);
}

}  // namespace platform
