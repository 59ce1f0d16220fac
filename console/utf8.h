#pragma once
// UTF-8 as the program reads it: one well-formed sequence at a time, and text cut without
// cutting a sequence.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// The length a sequence whose first byte is `lead` has (1 for ASCII), or 0 for a byte that
// cannot start one.
std::size_t utf8_sequence_length(char lead);

// The length of the well-formed UTF-8 sequence at the start of `text` (1 for an ASCII byte),
// its code point in `code`; 0 when the bytes there are not a whole well-formed sequence
// (over-long forms, surrogates and code points past U+10FFFF are not).
std::size_t utf8_sequence(std::string_view text, std::uint32_t& code);

// The first `limit` bytes of text at most, as they are, a UTF-8 sequence not cut.
std::string_view utf8_prefix(std::string_view text, std::size_t limit);

}  // namespace console
