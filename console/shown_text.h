#pragma once
// Text from outside the program (a file's field, an argument, a path from the environment, a
// scheduler's answer) as the program shows it again: no control character and no byte that is
// not UTF-8 ever passes. Letters, digits and every printable character, UTF-8 sequences
// included, stay as they are; a backslash is doubled, so that a shown \xNN is never the
// text's own; a control character (codes 0-31, 127 and the C1 codes U+0080-U+009F), a byte
// that does not belong to a well-formed UTF-8 sequence and an encoded surrogate become \xNN,
// byte by byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// How the reader of the shown text takes bytes from 128 up.
enum class ShownCharset {
  kUtf8,  // as UTF-8: printable sequences stay
  // In a character set that is not UTF-8, where a byte of a sequence could be a C1 control
  // (0x9B is CSI to a terminal that takes 8-bit controls): only printable ASCII stays.
  kAscii,
};

void append_shown(std::string& to, std::string_view text,
                  ShownCharset charset = ShownCharset::kUtf8);
std::string shown(std::string_view text, ShownCharset charset = ShownCharset::kUtf8);

// At most `limit` bytes of text, shown, with "..." after it when some was left out; a UTF-8
// sequence is not cut.
std::string shown_excerpt(std::string_view text, std::size_t limit);

// One line of the program's own for standard error: "quelb: ", `text` shown, a line end.
std::string program_line(std::string_view text, ShownCharset charset);

// The same line for the program's own words in which every text from outside is shown already
// (as UTF-8): bytes from 128 up, the UTF-8 kept, become \xNN where the reader takes ASCII alone,
// which is what showing the outside text for that reader gives.
std::string program_said(std::string_view said, ShownCharset charset);

}  // namespace console
