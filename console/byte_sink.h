#pragma once
// Where bytes for standard output go: the real stream in the program, a string in tests.

#include <string_view>

namespace console {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // What a failed write does is the sink's own: the terminal's drawing ignores it, a redirected
  // standard output ends the run (OutputFault in console/errors.h).
  virtual void write(std::string_view bytes) = 0;
  // Hands over whatever is held back; called before the program waits for a key and at the end.
  virtual void flush() {}
};

}  // namespace console
