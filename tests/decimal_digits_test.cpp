#include "console/numbers/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace console {
namespace {

std::string digits_of(const DecimalDigits& d) {
  return std::string(d.digits.data(), static_cast<std::size_t>(d.count));
}

// The oracle: the C library prints a double's exact decimal expansion when asked for enough
// digits (a single has at most 112 significant ones), and a single widens to a double exactly.
// Half up at the 16th digit then only needs the 17th: whatever follows it adds to it.
DecimalDigits exact_oracle(float value) {
  char text[160];
  std::snprintf(text, sizeof text, "%.120e", std::fabs(static_cast<double>(value)));
  std::string digits;
  digits += text[0];
  digits.append(text + 2, 120);
  const int point = std::atoi(std::strchr(text, 'e') + 1) + 1;
  DecimalDigits d;
  if (value == 0) return d;
  std::string kept = digits.substr(0, 16);
  int p = point;
  if (digits[16] >= '5') {
    int i = 15;
    while (i >= 0 && kept[i] == '9')
      kept[i--] = '0';
    if (i < 0) {
      kept = "1" + kept.substr(0, 15);
      ++p;
    } else {
      ++kept[i];
    }
  }
  while (kept.back() == '0')
    kept.pop_back();
  d.count = static_cast<int>(kept.size());
  kept.copy(d.digits.data(), kept.size());
  d.point = p;
  return d;
}

TEST(DecimalDigits, HandDerivedValues) {
  struct Case {
    float value;
    const char* digits;
    int point;
  } cases[] = {
      {0.0f, "", 0},
      {-0.0f, "", 0},
      {1.0f, "1", 1},
      {10.0f, "1", 2},
      {0.5f, "5", 0},
      {-2.5f, "25", 1},
      {1e10f, "1", 11},  // 2^10 * 9765625, exact
      {16777216.0f, "16777216", 8},
      // 0.666666686534881591796875: the 17th digit 9 rounds the 16th up.
      {2.0f / 3.0f, "6666666865348816", 0},
      // 0.100000001490116119384765625: the 17th digit 1 is cut.
      {0.1f, "1000000014901161", 0},
      // 1 + 2^-16 = 1.0000152587890625 exactly: a tie at the 17th digit goes up.
      {1.0f + 1.0f / 65536.0f, "1000015258789063", 1},
      // 2^-149 = 1.40129846432481707e-45: the smallest subnormal.
      {std::numeric_limits<float>::denorm_min(), "1401298464324817", -44},
      // 2^127 = 170141183460469231731687303715884105728.
      {std::ldexp(1.0f, 127), "1701411834604692", 39},
      // 340282346638528859811704183484516925440: 3402823466385288|598 rounds up.
      {std::numeric_limits<float>::max(), "3402823466385289", 39},
      {std::numeric_limits<float>::infinity(), "3402823466385289", 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const DecimalDigits d = decimal_digits(c.value);
    EXPECT_EQ(digits_of(d), c.digits);
    EXPECT_EQ(d.point, c.point);
  }
}

void expect_matches_oracle(float value) {
  const DecimalDigits got = decimal_digits(value);
  const DecimalDigits want = exact_oracle(value);
  ASSERT_EQ(digits_of(got), digits_of(want)) << value;
  ASSERT_EQ(got.point, want.point) << value;
}

TEST(DecimalDigits, MatchesTheExactExpansionAcrossTheRange) {
  // Every binary exponent with the smallest and largest significands, the neighbours of every
  // power of ten (where a rounding carry would show), then random bit patterns.
  for (std::uint32_t biased = 0; biased < 255; ++biased) {
    for (std::uint32_t frac : {0u, 1u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
      const float v = std::bit_cast<float>(biased << 23 | frac);
      expect_matches_oracle(v);
      expect_matches_oracle(-v);
    }
  }
  for (int k = -45; k <= 38; ++k) {
    float v = static_cast<float>(std::pow(10.0L, k));
    v = std::nextafter(std::nextafter(v, 0.0f), 0.0f);
    for (int i = 0; i < 5; ++i, v = std::nextafter(v, std::numeric_limits<float>::max()))
      expect_matches_oracle(v);
  }
  std::mt19937 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t bits = random();
    if ((bits & 0x7F800000u) == 0x7F800000u) continue;
    expect_matches_oracle(std::bit_cast<float>(bits));
  }
}

TEST(RoundDigits, CutsOrRoundsByTheFirstDroppedDigit) {
  auto make = [](const char* digits, int point) {
    DecimalDigits r;
    r.count = static_cast<int>(std::strlen(digits));
    std::memcpy(r.digits.data(), digits, static_cast<std::size_t>(r.count));
    r.point = point;
    return r;
  };
  struct Case {
    const char* digits;
    int point;
    int keep;
    const char* want;
    int want_point;
  } cases[] = {
      {"12345", 1, 7, "12345", 1},  // nothing to drop
      {"12345", 1, 4, "1235", 1},   // 5 rounds up
      {"12344", 1, 4, "1234", 1},   // 4 cuts
      {"1204", 1, 3, "12", 1},      // the cut leaves a trailing zero, dropped
      {"19999998", 8, 7, "2", 8},   // the carry runs through the 9s
      {"99996", 1, 4, "1", 2},      // and out of the first digit: one place higher
      {"6", -1, 0, "1", 0},         // keep 0: one unit in the place above
      {"4", -1, 0, "", 0},          // or zero
      {"9", -1, -1, "", 0},         // a negative keep is zero
      {"", 0, 3, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.digits) + " keep " + std::to_string(c.keep));
    const DecimalDigits d = round_digits(make(c.digits, c.point), c.keep);
    EXPECT_EQ(digits_of(d), c.want);
    EXPECT_EQ(d.point, c.want_point);
  }
}

}  // namespace
}  // namespace console
