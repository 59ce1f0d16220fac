#include "console/screen/screen.h"

#include <algorithm>

namespace console {

Screen::Screen() {
  damage_all();
}

void Screen::set(int row, int col, Cell c) {
  const int i = index(row, col);
  if (cells_[i] == c) return;
  cells_[i] = c;
  damage_.cells.set(i);
}

void Screen::clear() {
  // As set() does for each cell, in one pass: only a cell that was not blank is marked.
  constexpr Cell blank{};
  for (int i = 0; i < kRows * kCols; ++i) {
    if (cells_[i] == blank) continue;
    cells_[i] = blank;
    damage_.cells[i] = true;
  }
  row_ = 1;
  col_ = 1;
  shape_ = CursorShape::kHidden;
}

void Screen::put_char(std::uint8_t code) {
  if (col_ == kFullLine) line_end();
  set(row_, col_, Cell{code, kNormalAttr});
  ++col_;
}

void Screen::line_end() {
  col_ = 1;
  if (row_ < kOutputRows) {
    ++row_;
  } else {
    scroll_output_area();
  }
}

void Screen::scroll_output_area() {
  constexpr int kAreaCells = kOutputRows * kCols;
  std::copy(cells_.begin() + kCols, cells_.begin() + kAreaCells, cells_.begin());
  std::fill(cells_.begin() + kAreaCells - kCols, cells_.begin() + kAreaCells, Cell{});
  // The terminal scrolls the same way, so what it has already drawn moves up with the grid; the
  // marks of row 25 stay.
  using Marks = decltype(Damage::cells);
  static const Marks kArea = [] {
    Marks area;
    for (int i = 0; i < kAreaCells; ++i)
      area.set(i);
    return area;
  }();
  damage_.cells = ((damage_.cells & kArea) >> kCols) | (damage_.cells & ~kArea);
  ++damage_.scrolls;
}

void Screen::step_back() {
  if (col_ > 1) {
    --col_;
  } else if (row_ > 1) {
    --row_;
    col_ = kCols;
  }
}

void Screen::put_cell(int row, int col, std::uint8_t code) {
  set(row, col, Cell{code, kNormalAttr});
}

void Screen::set_cursor(int row, int col) {
  row_ = row;
  col_ = col;
}

std::string Screen::row_text(int row) const {
  std::string text(kCols, ' ');
  for (int col = 1; col <= kCols; ++col)
    text[col - 1] = static_cast<char>(cell(row, col).code);
  return text;
}

Screen::Damage Screen::take_damage() {
  Damage d = damage_;
  damage_ = Damage{};
  return d;
}

void Screen::damage_all() {
  damage_.cells.set();
}

}  // namespace console
