#pragma once
// Where bytes are read from: a file or standard input (platform/input_file.h).

#include <cstddef>
#include <string>

namespace console {

// Thrown by a source whose read failed: the file cannot be read on, for `reason` (the system's
// words).
struct ReadFault {
  std::string reason;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buf`; 0 only at the end of the input. A failure throws ReadFault.
  virtual std::size_t read(char* buf, std::size_t size) = 0;
  // Whether a read now would wait for more input to come (a pipe or a terminal with nothing
  // in it yet); a file's read never does.
  virtual bool would_wait() { return false; }
};

}  // namespace console
