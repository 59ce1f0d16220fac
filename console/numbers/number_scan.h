#pragma once
// Reading a number or a text from the start of a typed answer line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

struct NumberScan {
  float value = 0.0f;       // +0 when the number is zero however reached
  std::size_t stop = 0;     // index of the first non-blank character after the number (or size)
  std::uint16_t error = 0;  // 0, 6 "Overflow" or 13 "Type mismatch"; value and stop then unused
};

struct TextScan {
  std::string text;
  std::size_t stop = 0;  // index of the first non-blank character after the text (or size)
};

NumberScan scan_number(std::string_view line);
TextScan scan_text(std::string_view line);

}  // namespace console
