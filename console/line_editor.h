#pragma once
// The line editor: one answer line of up to 255 characters typed and edited on the screen.

#include <string>

#include "console/display.h"
#include "console/keyboard.h"
#include "console/screen.h"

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

  bool function_keys_shown() const { return function_keys_shown_; }

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  Display& display_;
  bool function_keys_shown_ = false;
};

}  // namespace console
