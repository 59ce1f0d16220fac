#pragma once
// A second terminal model for the tests: the bytes a program writes are replayed through
// libvterm, a terminal emulator library of its own, and its rows and cursor read back. It knows
// nothing of the program; whatever the program's sequences mean to it is what a user would see.

#include <memory>
#include <string>
#include <string_view>

namespace quelb_test {

struct VtermCursor {
  int row = 0;  // 1-based
  int col = 0;  // 1-based
  bool visible = true;
  bool blinking = true;
  enum class Shape { kBlock, kUnderline, kBar } shape = Shape::kBlock;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int cols);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Bytes the program wrote, in order; a sequence may be cut anywhere between two calls.
  void feed(std::string_view bytes);
  // The terminal's window changed size.
  void resize(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Row `row` (1-based) as UTF-8, every column included: a blank cell is a space.
  std::string row(int row) const;
  // The same with the blanks at its end taken off.
  std::string trimmed_row(int row) const;
  // The whole screen, one trimmed row a line, with the cursor, for a failure message.
  std::string dump() const;
  VtermCursor cursor() const;
  int bells() const { return bells_; }
  // What the terminal answered to queries (device attributes, cursor reports), for the
  // program's input.
  std::string take_replies();

  // Public in name only, so that libvterm's callbacks can reach the state.
  struct Callbacks;

 private:
  struct Vt;
  std::unique_ptr<Vt> vt_;
  int rows_;
  int cols_;
  int bells_ = 0;
  VtermCursor cursor_props_;
  std::string replies_;
};

}  // namespace quelb_test
