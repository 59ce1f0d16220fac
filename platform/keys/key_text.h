#pragma once
// Typed characters from 128 up: UTF-8 sequences, or single bytes of the locale's character set,
// turned into code page keys.

#include <array>
#include <cstdint>

#include "console/screen/key.h"

namespace platform {

class Cp437Charset;

class TextDecoder {
 public:
  // utf8: the terminal sends UTF-8; otherwise a byte is the ISO 8859-1 character of its code
  // until use_charset() names the locale's set.
  explicit TextDecoder(bool utf8);

  // Single bytes of this set from now on (not UTF-8).
  void use_charset(const Cp437Charset& charset);

  enum class Step : std::uint8_t {
    kHeld,    // more bytes of the character are to come
    kDone,    // `key` is the character (or kOther for bytes that are no character)
    kBroken,  // the byte cannot continue the character held: `key` is kOther for what was
              // held, and the byte is to be read afresh
  };
  struct Result {
    Step step;
    console::Key key;
  };

  // A byte from 128 up, with nothing held.
  Result first(std::uint8_t b);
  // The next byte while a character is held.
  Result next(std::uint8_t b);
  void reset() { left_ = 0; }

 private:
  bool utf8_;
  // The code page code of each byte 128-255, -1 where the set's character is not in it.
  std::array<std::int16_t, 128> high_{};
  char32_t code_point_ = 0;
  int left_ = 0;  // continuation bytes still to come
  char32_t smallest_ = 0;
};

}  // namespace platform
