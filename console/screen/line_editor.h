#pragma once
// The line editor: one answer line of up to 255 characters typed and edited on the screen.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen/display.h"
#include "console/screen/key.h"
#include "console/screen/keyboard.h"
#include "console/screen/screen.h"

namespace console {

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;
  static constexpr std::size_t kGroupSize = 16;

  LineEditor(Screen& screen, Keyboard& keyboard, Display& display)
      : screen_(screen), keyboard_(keyboard), display_(display) {}

  // edit_line: edits a new, empty line at the screen cursor in overwrite mode and returns it
  // when Enter is pressed, with the screen cursor at the end of the line. The break keys end
  // the run through break_program, the end of the input through raise_error (62).
  std::string edit_line();

 private:
  // The screen is brought up to date only when no key is waiting, so that keys typed ahead
  // (a paste) are worked off without a terminal update between them.
  std::optional<Key> await_key();
  // Puts typed characters (or the blanks of Tab and Right) at the cursor as one group.
  void place(std::string_view chars);
  void delete_at(std::size_t index);
  void truncate_at(std::size_t index);
  void move_cursor(std::size_t index);
  // Writes the line again from `from`, the first changed index, and blanks what a shorter line
  // left behind.
  void redraw(std::size_t from);
  // Moves the screen cursor to a line index, relative to where it stands.
  void step_screen_to(std::size_t index);
  void toggle_function_keys();

  Screen& screen_;
  Keyboard& keyboard_;
  Display& display_;
  bool function_keys_shown_ = false;

  // The line being edited; indices count from 0.
  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  // The line index at which the screen cursor stands. The line's place on the screen is never
  // stored: the output area may scroll under it while the line grows.
  std::size_t screen_index_ = 0;
  // How many characters of the line the screen shows.
  std::size_t drawn_length_ = 0;
};

}  // namespace console
