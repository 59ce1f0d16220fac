// The grammar of typed numbers on its own: the digit record lex_decimal makes and the digits
// lex_based reads, before any conversion to a binary value.

#include "console/numbers/number_lexer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace console {
namespace {

// The record of significant digits d1 d2 ... times 10^p, as lex_decimal keeps it: the digits
// filled up with zeros to 18, the power lowered to match.
struct Digits {
  std::uint64_t significand = 0;
  std::int64_t power = 0;
};
Digits digits(std::string_view significant, std::int64_t power) {
  std::string filled(significant);
  filled.resize(kSignificantDigits, '0');
  return {std::stoull(filled),
          power - (kSignificantDigits - static_cast<std::int64_t>(significant.size()))};
}
const Digits kNoDigits{};

TEST(LexDecimal, DigitRecordAndWhereTheNumberEnds) {
  struct Case {
    std::string_view line;
    std::size_t start;
    bool negative;
    Digits value;
    bool has_point, has_exponent;
    std::size_t end;
  } cases[] = {
      {"- 1 000", 0, true, digits("1", 3), false, false, 7},
      {"1.5.2", 0, false, digits("15", -1), true, false, 3},  // a second point ends it
      {"E5", 0, false, kNoDigits, false, true, 2},            // no digits: no value
      {"", 0, false, kNoDigits, false, false, 0},
      {"-0", 0, true, kNoDigits, false, false, 2},  // the sign is kept; the value is zero
      {"-.0E3", 0, true, kNoDigits, true, true, 5},
      {"000123", 0, false, digits("123", 0), false, false, 6},  // leading zeros do not count
      {"0.00125", 0, false, digits("125", -5), true, false, 7},
      {"100", 0, false, digits("1", 2), false, false, 3},
      // After 18 significant digits the rest are dropped, not rounded, but keep the magnitude.
      {"12345678901234567899", 0, false, digits("123456789012345678", 2), false, false, 20},
      {"0.0012345678901234567899", 0, false, digits("123456789012345678", -20), true, false, 24},
      {"1E", 0, false, digits("1", 0), false, true, 2},  // no exponent digits: exponent 0
      {"1E+5", 0, false, digits("1", 5), false, true, 4},
      {"2.5e-3", 0, false, digits("25", -4), true, true, 6},
      {"1D5", 0, false, digits("1", 5), false, true, 3},
      {"1d-5", 0, false, digits("1", -5), false, true, 4},
      {"1E99999", 0, false, digits("1", 32767), false, true, 7},  // exponent digits saturate
      {"1E-99999", 0, false, digits("1", -32767), false, true, 8},
      {"1.5E-99999", 0, false, digits("15", -32768), true, true, 10},
      {"3-", 0, false, digits("3", 0), false, false, 1},  // a sign after digits ends it
      {"+-3", 0, false, kNoDigits, false, false, 1},      // so does a second sign
      {"1E5E3", 0, false, digits("1", 5), false, true, 3},
      {"1.E2", 0, false, digits("1", 2), true, true, 4},
      {".5", 0, false, digits("5", -1), true, false, 2},
      {" 1 2 . 5 E - 1 x", 0, false, digits("125", -2), true, true, 15},  // blanks anywhere
      {"7\r\n\t", 0, false, digits("7", 0), false, false, 4},
      {"7,8", 0, false, digits("7", 0), false, false, 1},
      {"x=12", 2, false, digits("12", 0), false, false, 4},  // from a start inside the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.line << "\" from " << c.start);
    const LexedDecimal got = lex_decimal(c.line, c.start);
    EXPECT_EQ(got.negative, c.negative);
    EXPECT_EQ(got.significand, c.value.significand);
    EXPECT_EQ(got.power, c.value.power);
    EXPECT_EQ(got.has_point, c.has_point);
    EXPECT_EQ(got.has_exponent, c.has_exponent);
    EXPECT_EQ(got.end, c.end);
  }
}

TEST(LexBased, DigitsOfTheBaseAndWhereTheyEnd) {
  struct Case {
    std::string_view line;  // what follows the "&"
    bool negative;
    std::uint32_t magnitude;
    std::size_t end;
  } cases[] = {
      {"H1F", false, 31, 3},
      {"h1f", false, 31, 3},
      {"17", false, 15, 2},  // no letter: base 8, the first character is a digit
      {"O17", false, 15, 3},
      {"o17", false, 15, 3},
      {"H1G", false, 1, 2},  // the first non-digit ends it
      {"", false, 0, 0},
      {"H", false, 0, 1},
      {"O8", false, 0, 1},  // 8 is no octal digit
      {"8", false, 0, 0},
      {"H-10", true, 16, 4},
      {"O+7", false, 7, 3},
      {"-7", true, 7, 2},
      {"H 1", false, 0, 1},  // no blanks inside
      {"H--1", true, 0, 2},
      {"HaBcDeF", false, 0xABCDEF, 7},
      {"HFFFFFFFF", false, 0xFFFFFFFF, 9},
      {"H123456789", false, 0x23456789, 10},  // more than 32 bits: the low 32 remain
      {"O37777777777", false, 0xFFFFFFFF, 12},
      {"HFFFF&", false, 0xFFFF, 5},  // the type letter is left for the reader
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "&" << c.line);
    const std::string line = "&" + std::string(c.line);
    const BasedDigits got = lex_based(line, 1);
    EXPECT_EQ(got.negative, c.negative);
    EXPECT_EQ(got.magnitude, c.magnitude);
    EXPECT_EQ(got.end, c.end + 1);
  }
}

}  // namespace
}  // namespace console
