#pragma once
// Where an output statement writes: the screen, a redirected standard output or the printer.
// The statement and the template engine only ever use these operations, so every destination
// behaves the same way to them.

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace console {

class Destination {
 public:
  virtual ~Destination() = default;
  // How many characters stand on the current line.
  virtual int columns_used() const = 0;
  virtual int line_width() const = 0;
  virtual void write_char(std::uint8_t c) = 0;
  virtual void write_run(std::string_view text) {
    for (unsigned char c : text)
      write_char(c);
  }
  virtual void write_line_end() = 0;
  // The line-fit rule: whether an item of `length` characters must be preceded by a line end.
  // An item at the start of a line never is, and neither is one that fits the rest of the line.
  virtual bool needs_line_end_before(int length) const {
    const int used = columns_used();
    // A redirected output never wraps, so its line can be longer than the width: nothing is
    // left on it then, and still an empty text needs no line end.
    const int left = std::max(0, line_width() - used);
    return used != 0 && length > left;
  }
};

}  // namespace console
