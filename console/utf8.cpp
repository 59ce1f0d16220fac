/*
 * The lead byte alone gives the length; utf8_sequence then checks the bytes after it and the
 * decoded value, while utf8_prefix validates nothing.
 */
#include "console/utf8.h"

namespace console {

std::size_t utf8_sequence_length(char lead) {
  const auto byte = static_cast<std::uint8_t>(lead);
  if (byte < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin over-long forms of ASCII.
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

std::size_t utf8_sequence(std::string_view text, std::uint32_t& code) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::size_t length = utf8_sequence_length(text[0]);
  if (length == 0 || text.size() < length) return 0;
  static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // From here on `code` is overwritten even when the result is 0.
  code = byte(0) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(k) & 0x3Fu);
  }
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // The lead byte lets these through: E0 80 80 decodes to 0, below 0x800.
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[cut] exists, since text is longer than limit; C3 A9 with limit 1 backs up to 0.
  std::size_t cut = limit;
  // Back to the start of the UTF-8 sequence that the limit falls in.
  while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0u) == 0x80u)
    --cut;
  return text.substr(0, cut);
}

}  // namespace console
