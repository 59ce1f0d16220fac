/*
 * Makes arbitrary bytes printable: printable characters pass, a backslash is doubled, and any
 * other byte becomes \x with two hex digits. append_shown() does the escaping; the other functions
 * wrap it to shorten text or build a prefixed message line.
 */
#include "console/shown_text.h"

#include <cstdint>

#include "console/utf8.h"

namespace console {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` that stands for a
// printable character, or 0.
std::size_t printable_sequence(std::string_view text, ShownCharset charset) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  if (charset == ShownCharset::kAscii || lead < 0x80) return 0;
  std::uint32_t code = 0;
  const std::size_t length = utf8_sequence(text, code);
  // The C1 controls.
  if (code >= 0x80 && code <= 0x9F) return 0;
  return length;
}

}  // namespace

void append_shown(std::string& to, std::string_view text, ShownCharset charset) {
  static constexpr char kHex[] = "0123456789abcdef";
  while (!text.empty()) {
    // Tested first, because a backslash is itself printable and would otherwise pass undoubled,
    // looking like the start of an escape.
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
    // High half first: byte 0x1B gives 1 and 11, so \x1b.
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
  // The limit counts bytes before escaping, so the result can be longer than it.
  return shown(utf8_prefix(text, limit)) + "...";
}

std::string program_said(std::string_view said, ShownCharset charset) {
  std::string line = "quelb: ";
  if (charset == ShownCharset::kUtf8) {
    line += said;
  } else {
    for (const char c : said) {
      if (static_cast<std::uint8_t>(c) < 0x80) {
        line += c;
      } else {
        // One byte at a time, so a two-byte character such as C3 A9 becomes \xc3\xa9.
        append_shown(line, std::string_view(&c, 1), charset);
      }
    }
  }
  line += '\n';
  return line;
}

std::string program_line(std::string_view text, ShownCharset charset) {
  // Nothing is escaped twice: for ASCII, shown() leaves no byte above 0x7F for program_said() to
  // change.
  return program_said(shown(text, charset), charset);
}

}  // namespace console
