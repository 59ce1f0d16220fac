#include "console/shown_text.h"

#include <cstdint>

namespace console {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` that stands for a
// printable character, or 0.
std::size_t printable_sequence(std::string_view text, ShownCharset charset) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  if (charset == ShownCharset::kAscii) return 0;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(k) & 0x3Fu);
  }
  // Over-long forms, surrogates, code points past U+10FFFF and the C1 controls.
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;
  return length;
}

}  // namespace

void append_shown(std::string& to, std::string_view text, ShownCharset charset) {
  static constexpr char kHex[] = "0123456789abcdef";
  while (!text.empty()) {
    if (text[0] == '\\') {
      to += "\\\\";
      text.remove_prefix(1);
      continue;
    }
    if (const std::size_t n = printable_sequence(text, charset); n > 0) {
      to.append(text.substr(0, n));
      text.remove_prefix(n);
      continue;
    }
    const auto b = static_cast<std::uint8_t>(text[0]);
    to += "\\x";
    to += kHex[b >> 4];
    to += kHex[b & 15];
    text.remove_prefix(1);
  }
}

std::string shown(std::string_view text, ShownCharset charset) {
  std::string to;
  append_shown(to, text, charset);
  return to;
}

std::string shown_excerpt(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return shown(text);
  std::size_t cut = limit;
  // Back to the start of the UTF-8 sequence that the limit falls in.
  while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0u) == 0x80u)
    --cut;
  return shown(text.substr(0, cut)) + "...";
}

std::string program_line(std::string_view text, ShownCharset charset) {
  std::string line = "quelb: ";
  append_shown(line, text, charset);
  line += '\n';
  return line;
}

}  // namespace console
