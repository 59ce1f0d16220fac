#include "console/screen/screen.h"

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
  for (int i = 0; i + kCols < kAreaCells; ++i)
    cells_[i] = cells_[i + kCols];
  for (int i = kAreaCells - kCols; i < kAreaCells; ++i)
    cells_[i] = Cell{};
  // The terminal scrolls the same way, so what it has already drawn moves up with the grid.
  for (int i = 0; i + kCols < kAreaCells; ++i)
    damage_.cells[i] = damage_.cells[i + kCols];
  for (int i = kAreaCells - kCols; i < kAreaCells; ++i)
    damage_.cells[i] = false;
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
