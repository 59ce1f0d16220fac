#include "console/numbers/number_scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "console/errors.h"

namespace console {
namespace {

std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

struct NumberCase {
  std::string_view line;
  float value;  // compared bit for bit, so +0 and -0 differ
  std::size_t stop;
  std::uint16_t error = 0;  // when set, value and stop are not checked
};

void check(const NumberCase& c) {
  SCOPED_TRACE(testing::Message() << '"' << c.line << '"');
  const NumberScan got = scan_number(c.line);
  EXPECT_EQ(got.error, c.error);
  if (c.error != 0) return;
  EXPECT_EQ(bits(got.value), bits(c.value)) << got.value << " expected " << c.value;
  EXPECT_EQ(got.stop, c.stop);
}

TEST(ScanNumber, DecimalFormAndWhereItEnds) {
  const NumberCase cases[] = {
      {"1.5", 1.5f, 3},
      {"1,5", 1.0f, 1},  // the comma separates values and is left for the reader
      {"1 2", 12.0f, 3},
      {"1 000", 1000.0f, 5},
      {"- 3", -3.0f, 3},
      {" \t\n+7", 7.0f, 5},  // leading blanks
      {"7\r", 7.0f, 2},      // carriage return is passed over inside a number
      {"7  ", 7.0f, 3},      // trailing blanks: stop is the end of the line
      {"3-", 3.0f, 1},       // a sign after digits ends the number
      {"1.5.2", 1.5f, 3},    // a second point ends it
      {"1E5E3", 1e5f, 3},    // so does a second exponent letter
      {"abc", 0.0f, 0},
      {"", 0.0f, 0},
      {"E5", 0.0f, 2},  // missing digits count as zero
      {".", 0.0f, 1},
      {"-", 0.0f, 1},
      {"-0", 0.0f, 2},  // +0: the sign bit is clear
      {"-.0E3", 0.0f, 5},
      {"1E5", 1e5f, 3},
      {"1d5", 1e5f, 3},
      {"1D+5", 1e5f, 4},
      {"1 e - 2", 0.01f, 7},
      {"1E", 1.0f, 2},  // exponent letter without digits: exponent 0
      {".25", 0.25f, 3},
      {"2.", 2.0f, 2},
      // Leading zeros are not significant digits, so they do not use up the 18.
      {"0000000000000000000000001.5", 1.5f, 27},
      {"0.0000000000000000000000015", 1.5e-24f, 27},
      // Digits after the 18th still count for the magnitude: 1 followed by 29 zeros is 1e29.
      {"100000000000000000000000000000", 1e29f, 30},
      // Exponent digits saturate at 32767; the power is limited far beyond both ends of the range.
      {"1E-99999999999", 0.0f, 14},
      {"0E99999999999", 0.0f, 13},
  };
  for (const NumberCase& c : cases)
    check(c);
}

TEST(ScanNumber, TypeLetters) {
  const NumberCase cases[] = {
      {"12!", 12.0f, 3},
      {"12#", 12.0f, 3},
      {"12%", 12.0f, 3},
      {"12 %  ", 12.0f, 6},  // blanks before the letter, and after it
      {"12!!", 12.0f, 3},    // only one letter is taken
      {"1.5!", 1.5f, 4},
      {"1E2#", 100.0f, 4},
      {"-32768%", -32768.0f, 7},
      {"32767%", 32767.0f, 6},
      {"40000&", 40000.0f, 6},
      {"-2147483648&", -2147483648.0f, 12},
      {"2147483647&", 2147483648.0f, 11},  // 2^31 - 1 rounds to 2^31 as a single
      {"1.5%", 0, 0, kErrTypeMismatch},    // written with a point
      {"1E2%", 0, 0, kErrTypeMismatch},    // written with an exponent
      {"1.0&", 0, 0, kErrTypeMismatch},
      {"40000%", 0, 0, kErrTypeMismatch},
      {"32768%", 0, 0, kErrTypeMismatch},
      {"-32769%", 0, 0, kErrTypeMismatch},
      {"2147483648&", 0, 0, kErrTypeMismatch},
      // The double is checked before the letter, the single after it.
      {"1E400%", 0, 0, kErrOverflow},
      {"1E40%", 0, 0, kErrTypeMismatch},
  };
  for (const NumberCase& c : cases)
    check(c);
}

TEST(ScanNumber, SingleRangeOverflowAndUnderflow) {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kTiny = std::numeric_limits<float>::denorm_min();  // 2^-149, about 1.401e-45
  const NumberCase cases[] = {
      {"3.4E38", 3.4e38f, 6},
      // The largest single is 3.40282347e38; the point halfway to 2^128 is 3.40282357e38.
      {"3.4028235E38", kMax, 12},
      {"-3.4028235E38", -kMax, 13},
      {"3.40282356E38", kMax, 13},  // 7.8e29 below the halfway point, a 26th of a step
      {"3.4028236E38", 0, 0, kErrOverflow},
      {"3.5E38", 0, 0, kErrOverflow},
      {"1E39", 0, 0, kErrOverflow},
      {"-1E39", 0, 0, kErrOverflow},
      {"1E400", 0, 0, kErrOverflow},
      {"1E99999", 0, 0, kErrOverflow},
      // The exact halfway point itself, 2^128 - 2^103: the tie goes to the even 2^128.
      {"340282356779733661637539395458142568448", 0, 0, kErrOverflow},
      {"1E-50", 0.0f, 5},
      {"-1E-50", 0.0f, 6},              // an underflow to zero is +0 as well
      {"1E-45", kTiny, 5},              // 0.71 of 2^-149 rounds up to it
      {"7E-46", 0.0f, 5},               // 0.4995 of it rounds down to zero
      {"1.2E-38", 1.2e-38f, 7},         // just above the smallest normal, 1.1755e-38
      {"5.877472E-39", 0x1p-127f, 12},  // subnormal: 2^-127 = 5.8774718e-39
  };
  for (const NumberCase& c : cases)
    check(c);
}

// 19 digits and more are cut to 18, not rounded, and the result goes through a double.
// Near 1 the doubles are 2^-52 apart and the singles 2^-23, so m = 1 + 2^-24 (halfway between
// the singles 1 and 1 + 2^-23) is a double, and a double exactly on m rounds to the even
// single, 1. The doubles around m meet their neighbours at m +- 2^-53.
TEST(ScanNumber, EighteenDigitsAreCutThenRoundedTwice) {
  constexpr float kOneUp = 1.0f + 0x1p-23f;  // 1.00000011920928955
  constexpr float kOneUp2 = 1.0f + 0x1p-22f;
  const NumberCase cases[] = {
      // m + 2^-53 = 1.000000059604644886412927...; 1.000000059604644887 is above it, but cut
      // to 18 digits it is 1.00000005960464488, below it: the double is m, the single 1.
      // Rounded to 18 digits (…4489) it would be the next double up and give 1 + 2^-23.
      {"1.000000059604644887", 1.0f, 20},
      {"1.00000005960464488999999", 1.0f, 25},
      {"100000005960464488999999E-23", 1.0f, 28},
      // 1.0000000596046448 (17 digits) is 2.5e-17 above m, less than half a double apart:
      // the double is m and the single 1, though the decimal value is nearer 1 + 2^-23.
      {"1.0000000596046448", 1.0f, 18},
      // m2 = 1 + 3 * 2^-24 lies between 1 + 2^-23 (odd) and 1 + 2^-22 (even); m2 - 2^-53 =
      // 1.000000178813934215149...  Cut to 18 digits, 1.000000178813934216 falls below that
      // line and gives 1 + 2^-23; rounded to …3422 it would give the double m2 and so 1 + 2^-22.
      {"1.000000178813934216", kOneUp, 20},
      {"1.00000017881393422", kOneUp2, 19},
  };
  for (const NumberCase& c : cases)
    check(c);
}

TEST(ScanNumber, BasedForms) {
  const NumberCase cases[] = {
      {"&H10", 16.0f, 4},
      {"&h1f", 31.0f, 4},
      {"&O17", 15.0f, 4},
      {"&o17", 15.0f, 4},
      {"&17", 15.0f, 3},  // any other character after "&" is base 8 and part of the number
      {"  &H10  ", 16.0f, 8},
      {"&HFFFF", -1.0f, 6},  // up to FFFF: 16-bit two's complement
      {"&H8000", -32768.0f, 6},
      {"&H7FFF", 32767.0f, 6},
      {"&HFFFF&", 65535.0f, 7},  // "&" asks for the 32-bit reading
      {"&HFFFF &", 65535.0f, 8},
      {"&H10000", 65536.0f, 7},
      {"&HFFFFFFFF", -1.0f, 10},  // above FFFF: 32-bit two's complement
      {"&H80000000", -2147483648.0f, 10},
      {"&H7FFFFFFF", 2147483648.0f, 10},  // 2^31 - 1 rounds to 2^31 as a single
      {"&H-1", -1.0f, 4},
      {"&H-FFFF", -65535.0f, 7},  // a negated number is never read as 16 bits
      {"&H-80000000&", -2147483648.0f, 12},
      {"&O-17", -15.0f, 5},
      {"&-17", -15.0f, 4},
      {"&H+1F", 31.0f, 5},
      {"&", 0.0f, 1},  // no digits: 0
      {"&H", 0.0f, 2},
      {"&H1G", 1.0f, 3},   // the first non-digit ends it
      {"&18", 1.0f, 2},    // 8 is no base-8 digit
      {"&H 10", 0.0f, 3},  // no blanks inside: the number is empty and the 1 is left over
      {"&H10.5", 16.0f, 4},
      // More than 32 bits of digits keep the low 32: 123456789 hex becomes 23456789 hex =
      // 591751049, which as a single (steps of 64 there) is 591751040.
      {"&H123456789", 591751040.0f, 11},
      {"&H10!", 16.0f, 5},
      {"&H10 #", 16.0f, 6},
      {"&HFFFF%", -1.0f, 7},
      {"&H10000%", 0, 0, kErrTypeMismatch},
      {"&H80000000&", 0, 0, kErrTypeMismatch},
      {"&HFFFFFFFF&", 0, 0, kErrTypeMismatch},
  };
  for (const NumberCase& c : cases)
    check(c);
}

// Random decimals of up to 18 significant digits, judged against the correctly rounded single
// of their exact value. The C library's strtof and strtod round correctly and serve as the
// oracle. A typed number is rounded to a double first, so a result may differ from the
// correctly rounded single only when the exact value lies within about half a double step of a
// point halfway between two singles; those draws are left out (a margin of 4 double steps).
TEST(ScanNumber, RandomDecimalsMatchCorrectRounding) {
  std::mt19937_64 rng(20240517);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int judged = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string digits(static_cast<std::size_t>(pick(1, 18)), '0');
    for (char& d : digits) {
      d = static_cast<char>('0' + pick(0, 9));
    }
    digits[0] = static_cast<char>('1' + pick(0, 8));
    // Written as digits with a point somewhere (or none), times a power of ten, spanning the
    // subnormal singles up to past the largest.
    const int point = pick(0, static_cast<int>(digits.size()));
    const int exponent = pick(-47, 39) - point;
    std::string exact = pick(0, 1) ? "-" : "";
    exact += digits.substr(0, static_cast<std::size_t>(point)) + "." +
             digits.substr(static_cast<std::size_t>(point)) + "E" + std::to_string(exponent);

    const double magnitude = std::fabs(std::strtod(exact.c_str(), nullptr));
    const double step = std::nextafter(magnitude, INFINITY) - magnitude;
    bool near_halfway = false;
    float lo = std::nextafter(static_cast<float>(magnitude), 0.0f);
    for (int n = 0; n < 3 && !std::isinf(lo); ++n) {
      const float up = std::nextafter(lo, INFINITY);
      const double hi = std::isinf(up) ? 0x1p128 : up;
      // lo + hi has 25 significant bits at most, so the halfway point is exact as a double.
      near_halfway |= std::fabs(magnitude - (lo + hi) / 2) <= 4 * step;
      lo = up;
    }
    if (near_halfway) continue;
    ++judged;

    // The same number as a user might type it: D or lower case for the exponent, blanks inside.
    std::string typed;
    for (char c : exact) {
      if (c == 'E') c = "EeDd"[pick(0, 3)];
      if (pick(0, 9) == 0) typed += ' ';
      typed += c;
    }
    SCOPED_TRACE(testing::Message() << '"' << typed << "\" exact " << exact);
    const float expected = std::strtof(exact.c_str(), nullptr);
    const NumberScan got = scan_number(typed);
    if (std::isinf(expected)) {
      EXPECT_EQ(got.error, kErrOverflow);
      continue;
    }
    ASSERT_EQ(got.error, 0);
    EXPECT_EQ(bits(got.value), bits(expected == 0.0f ? 0.0f : expected));
    EXPECT_EQ(got.stop, typed.size());
  }
  EXPECT_GT(judged, 19000);  // the halfway neighbourhoods are rare
}

TEST(ScanText, QuotedAndUnquotedTexts) {
  struct Case {
    std::string_view line;
    std::string_view text;
    std::size_t stop;
  } cases[] = {
      {"  S  ", "S", 5},  // leading blanks skipped, trailing spaces removed
      {"\"N\"", "N", 3},
      {"\"N\" X", "N", 4},  // something after the closing quote: stop there
      {"\"N\"  ", "N", 5},
      {"N,S", "N", 1},
      {"N  ,S", "N", 3},
      {"\"N,S\"", "N,S", 5},
      {"\"  a, b  \"", "  a, b  ", 10},  // blanks and commas inside quotes are kept
      {"\"open", "open", 5},             // no closing quote: to the end of the line
      {"A\"B\"", "A\"B\"", 4},           // a quote after the first character is ordinary
      {"n", "n", 1},
      {"", "", 0},
      {"   ", "", 3},
      {"\t\nX", "X", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.line << '"');
    const TextScan got = scan_text(c.line);
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.stop, c.stop);
  }
}

}  // namespace
}  // namespace console
