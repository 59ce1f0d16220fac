#pragma once
// Text from an input file as the batch form shows it again (a profile's name, a field in a
// reason): no control character and no byte that is not UTF-8 ever passes. Letters, digits and
// every printable character, UTF-8 sequences included, stay as they are; a backslash is
// doubled; a control character (codes 0-31, 127 and the C1 codes U+0080-U+009F), a byte that
// does not belong to a well-formed UTF-8 sequence and an encoded surrogate become \xNN, byte by
// byte.

#include <string>
#include <string_view>

namespace calc::batch {

void append_shown(std::string& to, std::string_view text);
std::string shown(std::string_view text);

// The first `limit` bytes of text at most, as they are, a UTF-8 sequence not cut.
std::string_view utf8_prefix(std::string_view text, std::size_t limit);

// At most `limit` bytes of text, shown, with "..." after it when some was left out; a UTF-8
// sequence is not cut.
std::string shown_excerpt(std::string_view text, std::size_t limit);

}  // namespace calc::batch
