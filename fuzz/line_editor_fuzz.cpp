// The line editor on random key streams, each line edited from a random place on a screen
// full of a marker character, row 24 (where the line scrolls the output area) included.
//
// Whenever the editor waits for a key, the cursor must stand inside the line and nothing
// outside the 255 cells from the line's start may have changed. When Enter returns the line,
// the cells from its start hold its codes, the cells after it that an earlier, longer line
// covered are blank, and the rest of the screen is as it was (moved up by the scrolls).
//
// Input, repeated: a byte for the row (row 24 when the top bit is set), a byte for the column
// (1 to 81), then keys up to Enter (13) or the end. A byte from 0xF0 up is a special key, 0xEF
// makes the keyboard report no key waiting before the next one (a pause in the typing), and
// any other byte is the character key of that code.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "console/errors.h"
#include "console/screen/display.h"
#include "console/screen/key.h"
#include "console/screen/keyboard.h"
#include "console/screen/line_editor.h"
#include "console/screen/screen.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/doubles.h"

namespace {

using console::Key;
using console::KeyName;
using console::Screen;

constexpr std::uint8_t kMarker = 0xB1;
constexpr std::uint8_t kPause = 0xEF;
constexpr int kAreaCells = Screen::kOutputRows * Screen::kCols;
constexpr int kMaxLength = static_cast<int>(console::LineEditor::kMaxLength);

constexpr std::array<Key, 16> kSpecialKeys = {
    Key::special(KeyName::kLeft),
    Key::special(KeyName::kRight),
    Key::special(KeyName::kHome),
    Key::special(KeyName::kEnd),
    Key::special(KeyName::kDelete),
    Key::special(KeyName::kInsert),
    Key::special(KeyName::kLeft, console::kCtrl),
    Key::special(KeyName::kRight, console::kCtrl),
    Key::special(KeyName::kEnd, console::kCtrl),
    Key::special(KeyName::kUp),
    Key::special(KeyName::kF1),
    Key::special(KeyName::kF1, console::kShift),
    Key::special(KeyName::kEnter, console::kCtrl),
    Key::special(KeyName::kTab, console::kShift),
    Key::character('a', console::kAlt),
    Key::special(KeyName::kBreak),
};

// Keys with pauses: key_waiting() is false before a key that follows a pause.
class PacedKeyboard : public console::Keyboard {
 public:
  void push(Key k, bool pause_before) {
    keys_.push(k);
    pauses_.push_back(pause_before);
  }
  std::optional<Key> read_key() override {
    if (!pauses_.empty()) pauses_.pop_front();
    return keys_.read_key();
  }
  bool key_waiting() override { return keys_.key_waiting() && !pauses_.front(); }
  void discard_waiting() override {
    keys_.discard_waiting();
    pauses_.clear();
  }

 private:
  quelb_test::ScriptedKeyboard keys_;
  std::deque<bool> pauses_;
};

// The screen as the editor must leave it, in linear cell addresses (row - 1) * 80 + col - 1,
// where column 81 of a row is column 1 of the next.
struct Layout {
  int start_row = 1;
  int start_col = 1;
  int scrolls = 0;

  int start() const {
    return (start_row - 1) * Screen::kCols + start_col - 1 - scrolls * Screen::kCols;
  }
  static int address(int row, int col) { return (row - 1) * Screen::kCols + col - 1; }
  // What a cell outside the line holds: the marker, or a blank in a row scrolled in.
  std::uint8_t background(int a) const { return background_cells()[a].code; }
  // The cells outside the line, from address 0 on: the output area's rows of markers moved up
  // by the scrolls, blank rows below them.
  const console::Cell* background_cells() const {
    static const std::array<console::Cell, 2 * kAreaCells> kMarkersThenBlanks = [] {
      std::array<console::Cell, 2 * kAreaCells> cells{};
      for (int a = 0; a < kAreaCells; ++a)
        cells[a].code = kMarker;
      return cells;
    }();
    return kMarkersThenBlanks.data() + std::min(scrolls, Screen::kOutputRows) * Screen::kCols;
  }
};

// The screen's cells from row 1, column 1 on, row after row: the grid is one array.
const console::Cell* cells_of(const Screen& screen) {
  return &screen.cell(1, 1);
}

void check_cursor(const Screen& screen, const Layout& layout, int max_offset) {
  const int offset = Layout::address(screen.cursor_row(), screen.cursor_col()) - layout.start();
  FUZZ_CHECK(offset >= 0 && offset <= max_offset);
  FUZZ_CHECK(screen.cursor_row() >= 1 && screen.cursor_row() <= Screen::kOutputRows);
}

std::uint8_t code_at(const Screen& screen, int a) {
  return screen.cell(a / Screen::kCols + 1, a % Screen::kCols + 1).code;
}

// Outside the 255 cells the line may ever cover, the screen is untouched: the cells before the
// line and those after it compared whole with what they held, each a run of memory.
void check_outside(const Screen& screen, const Layout& layout) {
  const int start = layout.start();
  FUZZ_CHECK(start >= 0);
  const console::Cell* cells = cells_of(screen);
  const console::Cell* background = layout.background_cells();
  const int before = std::min(start, kAreaCells);
  const int after = std::min(start + kMaxLength, kAreaCells);
  FUZZ_CHECK(std::memcmp(cells, background, before * sizeof(console::Cell)) == 0);
  FUZZ_CHECK(std::memcmp(cells + after, background + after,
                         (kAreaCells - after) * sizeof(console::Cell)) == 0);
}

class CheckingDisplay : public console::Display {
 public:
  explicit CheckingDisplay(Layout& layout) : layout_(layout) {}
  void refresh(Screen& screen) override {
    layout_.scrolls += screen.take_damage().scrolls;
    check_cursor(screen, layout_, kMaxLength);
    check_outside(screen, layout_);
  }

 private:
  Layout& layout_;
};

void check_accepted(const Screen& screen, const Layout& layout, const std::string& line) {
  FUZZ_CHECK(line.size() <= console::LineEditor::kMaxLength);
  const int length = static_cast<int>(line.size());
  check_cursor(screen, layout, length);
  FUZZ_CHECK(Layout::address(screen.cursor_row(), screen.cursor_col()) - layout.start() == length);
  check_outside(screen, layout);
  const int start = layout.start();
  for (int i = 0; i < length; ++i)
    FUZZ_CHECK(code_at(screen, start + i) == static_cast<std::uint8_t>(line[i]));
  // After the line: the blanks of what a longer line covered, then the screen as it was.
  bool covered = true;
  for (int a = start + length; a < start + kMaxLength && a < kAreaCells; ++a) {
    const std::uint8_t code = code_at(screen, a);
    if (covered && code == ' ') continue;
    covered = false;
    FUZZ_CHECK(code == layout.background(a));
  }
}

void edit_once(const std::uint8_t* data, std::size_t size, std::size_t& pos) {
  Layout layout;
  layout.start_row = (data[pos] & 0x80) != 0 ? Screen::kOutputRows : 1 + data[pos] % 24;
  layout.start_col = 1 + data[pos + 1] % (Screen::kCols + 1);
  pos += 2;

  // The screen full of markers, made once and copied for each line.
  static const Screen kMarked = [] {
    Screen marked;
    for (int row = 1; row <= Screen::kOutputRows; ++row) {
      for (int col = 1; col <= Screen::kCols; ++col)
        marked.put_cell(row, col, kMarker);
    }
    return marked;
  }();
  Screen screen = kMarked;
  screen.set_cursor(layout.start_row, layout.start_col);
  screen.take_damage();

  PacedKeyboard keyboard;
  bool pause = false;
  bool entered = false;
  while (pos < size && !entered) {
    const std::uint8_t b = data[pos++];
    if (b == kPause) {
      pause = true;
      continue;
    }
    Key key = b >= 0xF0 ? kSpecialKeys[b - 0xF0] : Key::character(b == kMarker ? 'x' : b);
    keyboard.push(key, pause);
    pause = false;
    entered = b == 13;
  }
  // A last line without Enter runs out of keys: the input has ended.

  CheckingDisplay display(layout);
  console::LineEditor editor(screen, keyboard, display);
  try {
    const std::string line = editor.edit_line();
    layout.scrolls += screen.damage().scrolls;
    check_accepted(screen, layout, line);
  } catch (const console::ProgramEnding& ending) {
    FUZZ_CHECK(ending.error_code == console::kMsgBreak ||
               ending.error_code == console::kErrInputPastEnd);
    layout.scrolls += screen.damage().scrolls;
    check_cursor(screen, layout, kMaxLength);
    check_outside(screen, layout);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  while (pos + 2 <= size)
    edit_once(data, size, pos);
  return 0;
}
