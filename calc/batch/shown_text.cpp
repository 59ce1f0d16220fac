#include "calc/batch/shown_text.h"

#include <cstdint>

#include "calc/batch/csv/text_encoding.h"

namespace calc::batch {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` that stands for a
// printable character, or 0.
std::size_t printable_sequence(std::string_view text) {
  std::uint32_t code = 0;
  const std::size_t length = utf8_sequence(text, code);
  if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) return 0;
  return length;
}

}  // namespace

void append_shown(std::string& to, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  while (!text.empty()) {
    if (text[0] == '\\') {
      to += "\\\\";
      text.remove_prefix(1);
      continue;
    }
    if (const std::size_t n = printable_sequence(text); n > 0) {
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

std::string shown(std::string_view text) {
  std::string to;
  append_shown(to, text);
  return to;
}

std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  // Back to the start of the UTF-8 sequence that the limit falls in.
  while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0u) == 0x80u)
    --cut;
  return text.substr(0, cut);
}

std::string shown_excerpt(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return shown(text);
  return shown(utf8_prefix(text, limit)) + "...";
}

}  // namespace calc::batch
