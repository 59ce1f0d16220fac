#pragma once
// The PC character set: every cell code 0-255 has a glyph, the codes below 32 and 127 included.
// A UTF-8 terminal is sent the Unicode character of that glyph; any other terminal gets a
// printable ASCII stand-in. Typed characters come back the same way, Unicode to code.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character drawn for a cell code. Code 0 is drawn as a blank, as the PC does.
char32_t cp437_to_unicode(std::uint8_t code);

// The cell code of a typed character, or nothing when the character set lacks it. ASCII
// characters are their own codes; a few look-alikes (Greek beta and mu, the ohm sign, ...)
// give the code whose glyph they share.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

// A printable ASCII character (32-126) that stands for the code's glyph on a terminal without
// UTF-8: letters lose their accents, box lines become - | + and shades #.
char ascii_stand_in(std::uint8_t code);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t c);

}  // namespace platform
