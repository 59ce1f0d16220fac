#pragma once
// The grammar of a typed number, apart from its value: which characters belong to it and what
// digits and decimal exponent they spell. Turning those into a binary value is number_convert's.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// Up to this many significant digits are kept; later ones only count for the magnitude.
inline constexpr int kSignificantDigits = 18;

struct LexedDecimal {
  bool negative = false;
  // The first 18 significant digits, filled up with zeros to 18 digits (so 10^17 <= significand
  // < 10^18), or 0 when every digit was zero or there were none.
  std::uint64_t significand = 0;
  // The value is significand * 10^power. Not yet limited to any range.
  std::int64_t power = 0;
  bool has_point = false;
  bool has_exponent = false;  // an exponent letter was seen, with or without digits
  std::size_t end = 0;        // index of the first character that is not part of the number
};

// Reads sign, digits, point, digits, E or D with sign and digits from line[start]; every part
// is optional, and space, tab, line feed and carriage return are passed over anywhere. A second
// point, a sign not at the start of the mantissa or exponent, or any other character ends it.
// Examples: "- 1 000" is -1 * 10^3 with end 7; "1.5.2" is 15 * 10^-1, end 3; "E5" is 0.
LexedDecimal lex_decimal(std::string_view line, std::size_t start);

struct BasedDigits {
  bool negative = false;
  // The digits as an unsigned number. More than 32 bits of digits keep only the low 32 bits,
  // as an unsigned accumulator would; no error is raised for them.
  std::uint32_t magnitude = 0;
  std::size_t end = 0;
};

// Reads a base-16 or base-8 number from the character after "&" at line[start]: H or h selects
// base 16 and O or o base 8, both consumed; any other character selects base 8 and is read as
// part of the number. Then an optional sign and the digits of the base, with no blanks between.
// Examples: "H1F" is 31; "17" and "O17" are 15; "H1G" is 1 with end at the G; "" is 0.
BasedDigits lex_based(std::string_view line, std::size_t start);

}  // namespace console
