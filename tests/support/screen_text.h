#pragma once
// Rows of the program's screen grid as tests write and compare them.

#include <string>
#include <string_view>

#include "console/screen/screen.h"

namespace quelb_test {

// `text` filled with blanks to a whole row, as Screen::row_text returns a row.
inline std::string padded(std::string_view text) {
  std::string row(text);
  row.resize(console::Screen::kCols, ' ');
  return row;
}

// Writes `text` at the cursor one character at a time, as the program's output does.
inline void put_text(console::Screen& screen, std::string_view text) {
  for (unsigned char c : text)
    screen.put_char(c);
}

}  // namespace quelb_test
