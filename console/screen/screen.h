#pragma once
// The text screen as a value: 25 rows of 80 character cells and a cursor.
//
// This grid is the authority on what the screen shows. A terminal is brought up to date from it
// afterwards (see Display), using the damage record that every change here leaves behind.
// Rows and columns count from 1, as on the screen.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace console {

// Light grey on black, the PC text screen's normal attribute. The program never changes colours.
inline constexpr std::uint8_t kNormalAttr = 7;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attr = kNormalAttr;
  friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t {
  kHidden,     // while output is written
  kUnderline,  // awaiting a key in overwrite mode
  kHalfBlock,  // awaiting a key in insert mode (lower half block)
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  // Output goes to rows 1-24 only; row 25 is outside the scrolling output area.
  static constexpr int kOutputRows = 24;
  // A cursor in this column means the current line is full: the last character went into
  // column 80 and the next printable character first moves to the next line (lazy wrap).
  static constexpr int kFullLine = kCols + 1;

  // What changed since the terminal was last brought up to date. `scrolls` counts scrolls of
  // rows 1-24 by one row; the cell bits are for the grid as it is now, after those scrolls
  // (a changed cell moves up with the rows around it when the output area scrolls).
  struct Damage {
    int scrolls = 0;
    std::bitset<kRows * kCols> cells;
    int beeps = 0;
    bool any() const { return scrolls != 0 || beeps != 0 || cells.any(); }
  };

  Screen();

  // Blanks all 25 rows with attribute 7 and puts the cursor at row 1, column 1, hidden.
  void clear();
  // Writes one character at the cursor with attribute 7, wrapping lazily after column 80.
  void put_char(std::uint8_t code);
  // Column 1 of the next row; on row 24 the output area scrolls up by one row instead.
  // On a full line (column 81) this moves down once only.
  void line_end();
  // One position back: from column 1 to column 80 of the row above; from column 81 to 80.
  // Nothing at row 1, column 1.
  void step_back();
  // Writes a cell directly, without moving the cursor (the function-key row uses this).
  void put_cell(int row, int col, std::uint8_t code);
  void set_cursor(int row, int col);
  void set_cursor_shape(CursorShape shape) { shape_ = shape; }
  // Sounds the console bell at the next update of the terminal.
  void beep() { ++damage_.beeps; }

  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  CursorShape cursor_shape() const { return shape_; }
  const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
  // The 80 character codes of a row, as bytes.
  std::string row_text(int row) const;

  const Damage& damage() const { return damage_; }
  // Hands the damage record to the caller and starts a new, empty one.
  Damage take_damage();
  // Marks every cell as changed (a terminal that lost its contents, or a resize).
  void damage_all();

 private:
  static constexpr int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void set(int row, int col, Cell c);
  void scroll_output_area();

  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 1;
  int col_ = 1;
  CursorShape shape_ = CursorShape::kHidden;
  Damage damage_;
};

}  // namespace console
