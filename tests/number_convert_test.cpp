// The two conversion steps of a typed number on their own: the digit record to a double, and
// that double to a single. Values are compared bit for bit.

#include "console/numbers/number_convert.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "tests/support/exact_real.h"

namespace console {
namespace {

std::optional<std::uint64_t> bits(std::optional<double> d) {
  if (!d) return std::nullopt;
  return std::bit_cast<std::uint64_t>(*d);
}
std::optional<std::uint32_t> bits(std::optional<float> f) {
  if (!f) return std::nullopt;
  return std::bit_cast<std::uint32_t>(*f);
}

constexpr std::optional<double> kOverflow = std::nullopt;
constexpr double kMaxDouble = std::numeric_limits<double>::max();

TEST(DecimalToDouble, ScalesAndRoundsToNearestEven) {
  struct Case {
    const char* what;
    bool negative;
    std::uint64_t significand;
    std::int64_t power;
    std::optional<double> value;
  } cases[] = {
      {"zero", false, 0, 0, 0.0},
      {"zero of any sign and power is +0", true, 0, 400, 0.0},
      {"1.5", false, 150000000000000000, -17, 1.5},
      {"-1.5", true, 150000000000000000, -17, -1.5},
      {"0.1", false, 100000000000000000, -18, 0.1},
      // 10^23 lies exactly halfway between two doubles: the even one.
      {"1E23", false, 100000000000000000, 6, 0x1.52d02c7e14af6p+76},
      {"just above 1E23", false, 100000000000000001, 6, 0x1.52d02c7e14af7p+76},
      // Just above the point halfway between 1 and the next single: as a double it is that point.
      {"1.00000005960464478", false, 100000005960464478, -17, 0x1.000001p+0},
      {"the largest double", false, 179769313486231570, 291, kMaxDouble},
      {"just above the largest double", false, 179769313486231571, 291, kOverflow},
      {"-1E309", true, 100000000000000000, 292, kOverflow},
      {"power far too high", false, 100000000000000000, 10000, kOverflow},
      {"power far too low", false, 100000000000000000, -10000, 0.0},
      {"power far too low, negative", true, 100000000000000000, -10000, -0.0},
      {"the smallest subnormal", false, 494065645841246544, -341, 0x1p-1074},
      // Either side of the point halfway between 0 and the smallest subnormal, 2^-1075.
      {"just below 2^-1075", false, 247032822920623272, -341, 0.0},
      {"just above 2^-1075", false, 247032822920623273, -341, 0x1p-1074},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bits(decimal_to_double(c.negative, c.significand, c.power)), bits(c.value));
  }
}

TEST(DoubleToSingle, RoundsToNearestEvenAndRefusesTheSingleOverflow) {
  constexpr std::optional<float> kNoSingle = std::nullopt;
  const double halfway_to_overflow = 0x1.ffffffp127;  // between the largest single and 2^128
  struct Case {
    double value;
    std::optional<float> single;
  } cases[] = {
      {1.5, 1.5f},
      {-1.5, -1.5f},
      {0.0, 0.0f},
      {-0.0, 0.0f},                            // +0, whatever the sign
      {0x1.000001p+0, 1.0f},                   // a tie goes to the even single
      {0x1.000003p+0, 0x1.000004p+0f},         // also upwards
      {0x1.0000010000001p+0, 0x1.000002p+0f},  // just above the tie
      {0x1.fffffep127, 0x1.fffffep127f},       // the largest single
      {std::nextafter(halfway_to_overflow, 0.0), 0x1.fffffep127f},
      {halfway_to_overflow, kNoSingle},
      {-halfway_to_overflow, kNoSingle},
      {1e39, kNoSingle},
      {kMaxDouble, kNoSingle},
      {0x1p-126, 0x1p-126f},  // the smallest normal single
      {0x1p-149, 0x1p-149f},  // the smallest subnormal
      {0x1p-150, 0.0f},       // the tie below it goes to zero
      {-0x1p-150, 0.0f},      // and to +0
      {0x1.0000000000001p-150, 0x1p-149f},
      {0x3p-150, 0x1p-148f},  // a subnormal tie to even
      {1e-50, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
    EXPECT_EQ(bits(double_to_single(c.value)), bits(c.single));
  }
}

// The stored powers of ten are claimed to be the correctly rounded extended values of 10^(16k).
// They are not visible themselves, so each is checked through what it gives: for digit records
// whose power falls in its block, decimal_to_double must give the double that an exact scaling
// with the correctly rounded power gives (10^r exactly, each product rounded to 64 bits, then
// the double), and among those records there must be ones for which a power one unit in the
// last place higher, and one lower, would have given another double. Of the 42 blocks, only
// 10^-352 and 10^304 cannot be seen: every result of the first is below the smallest single,
// every result of the second beyond the largest double.
TEST(DecimalToDouble, StoredPowersOfTenAreTheCorrectlyRoundedOnes) {
  const mpq_class largest_double(kMaxDouble);
  const auto scaled = [&](std::uint64_t significand, int rest,
                          const mpq_class& block_power) -> std::optional<mpq_class> {
    mpz_class ten_to_rest;
    mpz_ui_pow_ui(ten_to_rest.get_mpz_t(), 10, static_cast<unsigned long>(rest));
    const mpq_class x =
        exact::extended(exact::extended(mpq_class(
                            mpz_class(static_cast<unsigned long>(significand)) * ten_to_rest)) *
                        block_power);
    if (x >= largest_double) return std::nullopt;
    return exact::to_double(x);
  };
  std::mt19937_64 rng(1023);
  std::uniform_int_distribution<std::uint64_t> eighteen_digits(100000000000000000,
                                                               999999999999999999);
  for (int k = -21; k <= 18; ++k) {
    SCOPED_TRACE(testing::Message() << "10^" << 16 * k);
    mpq_class exact_power;
    if (k >= 0) {
      mpz_class p;
      mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(16 * k));
      exact_power = p;
    } else {
      mpz_class p;
      mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(-16 * k));
      exact_power = mpq_class(1, p);
    }
    const mpq_class stored = exact::extended(exact_power);
    EXPECT_EQ(stored == exact_power, k == 0 || k == 1) << "only 10^0 and 10^16 are exact";
    const mpq_class unit = exact::scaled(1, exact::floor_log2(stored) - 63);
    const mpq_class neighbours[] = {stored - unit, stored + unit};
    bool told_apart[2] = {false, false};
    // Powers whose results are normal doubles below the largest: 10^-324 .. 10^289 for an
    // 18-digit significand.
    const int lowest_rest = std::max(0, -324 - 16 * k);
    const int highest_rest = std::min(15, 289 - 16 * k);
    std::uniform_int_distribution<int> rests(lowest_rest, highest_rest);
    int tries = 0;
    for (; tries < 200000 && !(told_apart[0] && told_apart[1]); ++tries) {
      const std::uint64_t significand = eighteen_digits(rng);
      const int rest = rests(rng);
      const std::optional<mpq_class> want = scaled(significand, rest, stored);
      const std::optional<double> got = decimal_to_double(false, significand, 16 * k + rest);
      ASSERT_EQ(got.has_value(), want.has_value()) << significand << "E" << 16 * k + rest;
      if (!got) continue;
      ASSERT_EQ(mpq_class(*got), *want) << significand << "E" << 16 * k + rest;
      for (int side = 0; side < 2; ++side)
        told_apart[side] = told_apart[side] || scaled(significand, rest, neighbours[side]) != want;
      // A record of fewer digits, as a shortest decimal is read back, scales the same way.
      std::uint64_t fewer = significand;
      for (int cut = tries % 18; cut > 0; --cut)
        fewer /= 10;
      const std::optional<mpq_class> fewer_want = scaled(fewer, rest, stored);
      const std::optional<double> fewer_got = decimal_to_double(false, fewer, 16 * k + rest);
      ASSERT_EQ(fewer_got.has_value(), fewer_want.has_value()) << fewer << "E" << 16 * k + rest;
      if (fewer_got) {
        ASSERT_EQ(mpq_class(*fewer_got), *fewer_want) << fewer << "E" << 16 * k + rest;
      }
    }
    EXPECT_TRUE(told_apart[0] && told_apart[1])
        << "no record told the neighbours apart in " << tries << " tries";
  }
}

}  // namespace
}  // namespace console
