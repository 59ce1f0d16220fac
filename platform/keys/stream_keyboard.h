#pragma once
// A redirected standard input read as keys: each byte is the key of that code, with no decoding
// of escape sequences.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/screen/keyboard.h"

namespace platform {

// The line ends of a text stream. Text files end lines with LF alone here, so a line feed
// accepts the line like a carriage return, unless it directly follows a carriage return, where
// it is dropped: CR, CR LF and LF files all read the same.
class LineEndRule {
 public:
  // Whether the byte gives no key at all.
  bool drops(std::uint8_t b) const { return after_cr_ && b == 10; }
  // The key the byte gives, or none when it is dropped; the byte is then behind us.
  std::optional<console::Key> take(std::uint8_t b);

 private:
  bool after_cr_ = false;
};

class StreamKeyboard : public console::Keyboard {
 public:
  explicit StreamKeyboard(int fd) : fd_(fd) {}
  std::optional<console::Key> read_key() override;
  bool key_waiting() override;
  void discard_waiting() override;
  // The break byte (3) among the bytes that have arrived: taken out, the others stay.
  bool take_typed_break() override;

 private:
  // Makes a byte ready in the buffer, reading the stream only if it must; false at the end of
  // the input, or when `wait` is false and no byte has arrived yet.
  bool fill(bool wait);

  int fd_;
  unsigned char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  LineEndRule line_ends_;
};

}  // namespace platform
