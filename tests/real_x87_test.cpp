// The extended type against the x87 unit: sums, differences, products, quotients, comparisons
// and the conversions to and from singles and doubles must give the same bits on operand pairs
// weighted to the hard cases. QUELB_DIFFERENTIAL_PAIRS sets the number of pairs (make soak),
// QUELB_DIFFERENTIAL_SEED the seed.
#if defined(__x86_64__)

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <tuple>
#include <utility>

#include "console/arith/real.h"
#include "console/numbers/number_convert.h"
#include "tests/support/real_support.h"

namespace console {
namespace {

constexpr int kMinExponent = 1 - Real::kBias;
constexpr int kMaxExponent = Real::kBias;

std::uint64_t environment_number(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

// Operands whose results sit on the edges: ties and carries at 64 bits (short significands,
// runs of ones), denormal and overflowing results, cancellation.
class HardCases {
 public:
  explicit HardCases(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }

  std::uint64_t significand() {
    const int width = between(1, 64);
    const std::uint64_t top = bits() | Real::kLeadingBit;
    const std::uint64_t high = width == 64 ? top : top & ~(~std::uint64_t{0} >> width);
    switch (below(6)) {
      case 0:
      case 1:
        return top;
      case 2:
        return high | (Real::kLeadingBit >> (width - 1));  // exact results and ties
      case 3:
        return width == 64 ? top : high | (~std::uint64_t{0} >> width);  // carries
      case 4:
        return Real::kLeadingBit | (bits() & 0xF) | ((bits() & 0xF) << 60);
      default:
        return ~std::uint64_t{0} << below(4);
    }
  }

  int exponent() {
    switch (below(8)) {
      case 0:
      case 1:
      case 2:
        return between(-70, 70);
      case 3:
        return between(kMinExponent - 70, kMinExponent + 70);
      case 4:
        return between(kMaxExponent - 70, kMaxExponent);
      default:
        return between(kMinExponent - 64, kMaxExponent);
    }
  }

  Real make(bool negative, int exponent, std::uint64_t significand) {
    if (exponent > kMaxExponent) exponent = kMaxExponent;
    const std::uint16_t sign = negative ? 0x8000 : 0;
    if (exponent >= kMinExponent)
      return Real::from_bits(static_cast<std::uint16_t>(sign | (exponent + Real::kBias)),
                             significand);
    const int shift = kMinExponent - exponent;
    return Real::from_bits(sign, shift >= 64 ? 0 : significand >> shift);
  }

  Real operand() {
    switch (below(50)) {
      case 0:
        return Real{};
      case 1:
        return -Real{};
      case 2:
        return Real::from_bits(bits() & 1 ? 0xFFFF : 0x7FFF, Real::kLeadingBit);
      default:
        return make(bits() & 1, exponent(), significand());
    }
  }

  // Odd significands of 65 bits between them: their product lies on a tie half the time.
  std::pair<Real, Real> product_tie() {
    const auto odd = [&](int width) {
      const std::uint64_t top = (bits() | Real::kLeadingBit) & ~(~std::uint64_t{0} >> width);
      return top | (Real::kLeadingBit >> (width - 1));
    };
    const int wa = between(2, 63);
    return {make(bits() & 1, exponent(), odd(wa)),
            make(bits() & 1, between(-70, 70), odd(65 - wa))};
  }

  // Ties at the rounding point of a denormal result, exactly half of the smallest denormal
  // among them: an odd m times 2^(kMinExponent - 64), as m * 2^p times a power of two, or
  // divided by one.
  std::pair<Real, Real> denormal_tie() {
    const int width = between(1, 64);
    const std::uint64_t m =
        width == 1 ? 1 : ((bits() | 1) >> (64 - width)) | (std::uint64_t{1} << (width - 1));
    const int p = between(-200, -64);
    const bool negative = bits() & 1;
    const Real a = make(negative, p + width - 1, m << (64 - width));
    const int eb = kMinExponent - 64 - p;
    return {a, bits() & 1 ? make(bits() & 1, eb, Real::kLeadingBit)
                          : make(bits() & 1, -eb, Real::kLeadingBit)};
  }

  // A second operand related to the first the way hard cases are.
  Real partner(Real a) {
    const int ea = a.biased_exponent() - Real::kBias;
    switch (below(6)) {
      case 0:
      case 1:
        return operand();
      case 2:  // aligned within the guard bits and a little beyond: ties, carries
        return make(bits() & 1, ea - between(-3, 68), significand());
      case 3: {  // nearly equal: cancellation
        const std::uint64_t s = a.significand() ^ (bits() >> between(40, 63));
        return make(bits() & 1, ea - between(0, 1), s | Real::kLeadingBit);
      }
      case 4:  // products and quotients at the bottom of the range
        return make(bits() & 1, kMinExponent - ea + between(-70, 5) * (bits() & 1 ? 1 : -1),
                    significand());
      default:  // and at its top
        return make(bits() & 1,
                    (bits() & 1 ? kMaxExponent - ea : ea - kMaxExponent) + between(-3, 3),
                    significand());
    }
  }

 private:
  std::mt19937_64 random_;
};

std::uint64_t key(Real r) {
  return r.significand() ^ (std::uint64_t{r.sign_exponent()} << 48) ^
         (std::uint64_t{r.sign_exponent()});
}

::testing::AssertionResult same_bits(Real mine, long double x87, const char* what, Real a, Real b) {
  const Real expected = from_x87(x87);
  if (mine.sign_exponent() == expected.sign_exponent() &&
      mine.significand() == expected.significand())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << std::hex << " a=" << a.sign_exponent() << ":" << a.significand()
         << " b=" << b.sign_exponent() << ":" << b.significand() << " mine=" << mine.sign_exponent()
         << ":" << mine.significand() << " x87=" << expected.sign_exponent() << ":"
         << expected.significand() << " " << key(mine);
}

TEST(RealAgainstX87, OperationsOnHardPairsGiveTheSameBits) {
  const std::uint64_t pairs = environment_number("QUELB_DIFFERENTIAL_PAIRS", 1000000);
  HardCases cases(environment_number("QUELB_DIFFERENTIAL_SEED", 20261223));
  int failures = 0;
  // How often the pairs reach the hard cases, so that a change of the generator cannot quietly
  // leave them out.
  std::uint64_t ties = 0, denormals = 0, overflows = 0, cancellations = 0;
  for (std::uint64_t i = 0; i < pairs && failures < 10; ++i) {
    Real a = cases.operand();
    Real b = cases.partner(a);
    if (i % 16 == 0) std::tie(a, b) = cases.product_tie();
    if (i % 16 == 8) std::tie(a, b) = cases.denormal_tie();
    {
      const Real::Wide p = Real::Wide{a.significand()} * b.significand();
      const int low = (p >> 127) != 0 ? 64 : 63;
      ties += p != 0 && (p & ((Real::Wide{1} << low) - 1)) == (Real::Wide{1} << (low - 1));
      const Real sum = a + b, product = a * b;
      denormals += (sum.biased_exponent() == 0 && !sum.is_zero()) ||
                   (product.biased_exponent() == 0 && !product.is_zero());
      overflows += a.is_finite() && b.is_finite() && !product.is_finite();
      cancellations += sum.is_finite() && !sum.is_zero() &&
                       sum.biased_exponent() + 20 < a.biased_exponent() && !a.is_zero();
    }
    // Through volatile so that the compiler folds nothing: every result is the unit's own.
    volatile long double xa = to_x87(a);
    volatile long double xb = to_x87(b);
    const long double x = xa;
    const long double y = xb;
    bool ok = true;
    const auto check = [&](::testing::AssertionResult r) {
      if (!r) {
        ADD_FAILURE() << r.message();
        ok = false;
      }
    };
    check(same_bits(a + b, x + y, "a + b", a, b));
    check(same_bits(a - b, x - y, "a - b", a, b));
    check(same_bits(a * b, x * y, "a * b", a, b));
    check(same_bits(a / b, x / y, "a / b", a, b));
    if ((a == b) != (x == y) || (a < b) != (x < y) || (a <= b) != (x <= y)) {
      ADD_FAILURE() << "comparison of " << static_cast<double>(a) << " and "
                    << static_cast<double>(b);
      ok = false;
    }
    // Narrowing: the values around the singles' and doubles' ranges come from the pairs' sums.
    for (const Real v : {a, a * b}) {
      const long double w = to_x87(v);
      const float single = static_cast<float>(v);
      const double dbl = static_cast<double>(v);
      const float x87_single = static_cast<float>(w);
      const double x87_double = static_cast<double>(w);
      if (std::bit_cast<std::uint32_t>(single) != std::bit_cast<std::uint32_t>(x87_single) ||
          std::bit_cast<std::uint64_t>(dbl) != std::bit_cast<std::uint64_t>(x87_double)) {
        ADD_FAILURE() << "narrowing " << std::hex << v.sign_exponent() << ":" << v.significand();
        ok = false;
      }
    }
    if (!ok) ++failures;
  }
  for (const std::uint64_t reached : {ties, denormals, overflows, cancellations})
    EXPECT_GT(reached, pairs / 200)
        << "ties " << ties << ", denormals " << denormals << ", overflows " << overflows
        << ", cancellations " << cancellations;
}

// Narrowing near the single's and double's limits, where a double and a single round apart,
// and widening of every kind of single and double.
TEST(RealAgainstX87, ConversionsGiveTheSameBits) {
  const std::uint64_t count = environment_number("QUELB_DIFFERENTIAL_PAIRS", 1000000);
  HardCases cases(environment_number("QUELB_DIFFERENTIAL_SEED", 20261223) + 1);
  int failures = 0;
  for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
    static constexpr int kEdges[] = {0, -126, -149, 127, -1022, -1074, 1023};
    const int exponent = kEdges[cases.below(7)] + cases.between(-3, 2);
    const Real v = cases.make(cases.bits() & 1, exponent, cases.significand());
    volatile long double w = to_x87(v);
    const bool narrow_ok = std::bit_cast<std::uint32_t>(static_cast<float>(v)) ==
                               std::bit_cast<std::uint32_t>(static_cast<float>(w)) &&
                           std::bit_cast<std::uint64_t>(static_cast<double>(v)) ==
                               std::bit_cast<std::uint64_t>(static_cast<double>(w));
    const std::uint64_t raw = cases.bits();
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(raw));
    const double d = std::bit_cast<double>(raw);
    volatile float vf = f;
    volatile double vd = d;
    const bool widen_ok =
        (std::isnan(f) || same_bits(Real(f), static_cast<long double>(vf), "", v, v)) &&
        (std::isnan(d) || same_bits(Real(d), static_cast<long double>(vd), "", v, v));
    if (!narrow_ok || !widen_ok) {
      ADD_FAILURE() << std::hex << "value " << v.sign_exponent() << ":" << v.significand()
                    << " raw " << raw;
      ++failures;
    }
  }
}

// Encodings that no operation makes, as operands: the unit takes a pseudo-denormal as the normal
// value of its bits, and an unnormal, a pseudo-infinity or a pseudo-not-a-number as an invalid
// operand (the default not-a-number, unordered in comparisons), which decides over a
// not-a-number partner.
TEST(RealAgainstX87, EncodingsNoOperationMakesAreTakenAsTheUnitTakesThem) {
  const Real odd[] = {
      Real::from_bits(0x0000, 0x8000000000000000u), Real::from_bits(0x8000, 0xC000000000000001u),
      Real::from_bits(0x0000, 0xFFFFFFFFFFFFFFFFu), Real::from_bits(0x4000, 0x4000000000000000u),
      Real::from_bits(0x8001, 0x7FFFFFFFFFFFFFFFu), Real::from_bits(0x7FFF, 0x0000000000000000u),
      Real::from_bits(0xFFFF, 0x4000000000000001u),
  };
  const Real partners[] = {
      Real{},
      -Real{},
      Real(1),
      Real(-3),
      std::numeric_limits<Real>::denorm_min(),
      std::numeric_limits<Real>::min(),
      Real::from_bits(0x0001, 0xC000000000000000u),
      -std::numeric_limits<Real>::max(),
      std::numeric_limits<Real>::infinity(),
      // A quiet and a signalling not-a-number.
      Real::from_bits(0x7FFF, 0xC000000000000123u),
      Real::from_bits(0xFFFF, 0x8000000000000456u),
  };
  for (const Real a : odd) {
    for (const Real b : partners) {
      volatile long double xa = to_x87(a);
      volatile long double xb = to_x87(b);
      const long double x = xa;
      const long double y = xb;
      EXPECT_TRUE(same_bits(a + b, x + y, "a + b", a, b));
      EXPECT_TRUE(same_bits(b - a, y - x, "b - a", a, b));
      EXPECT_TRUE(same_bits(a - b, x - y, "a - b", a, b));
      EXPECT_TRUE(same_bits(a * b, x * y, "a * b", a, b));
      EXPECT_TRUE(same_bits(a / b, x / y, "a / b", a, b));
      EXPECT_TRUE(same_bits(b / a, y / x, "b / a", a, b));
      EXPECT_EQ(a == b, x == y) << ::testing::PrintToString(a);
      EXPECT_EQ(a < b, x < y) << ::testing::PrintToString(a);
      EXPECT_EQ(b < a, y < x) << ::testing::PrintToString(a);
    }
    volatile long double xa = to_x87(a);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(a)),
              std::bit_cast<std::uint32_t>(static_cast<float>(xa)));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(a)),
              std::bit_cast<std::uint64_t>(static_cast<double>(xa)));
    long double whole = 0;
    asm("frndint" : "=t"(whole) : "0"(static_cast<long double>(xa)));
    EXPECT_TRUE(same_bits(round_to_whole(a), whole, "whole", a, a));
  }
}

// The two steps of power that the unit does with fscale and frndint: scaling by 2^n, which
// rounds only where the result is denormal (ties there included), and rounding to a whole
// number, ties to even.
TEST(RealAgainstX87, ScalingAndRoundingToWholeGiveTheSameBits) {
  const std::uint64_t count = environment_number("QUELB_DIFFERENTIAL_PAIRS", 1000000) / 5;
  HardCases cases(environment_number("QUELB_DIFFERENTIAL_SEED", 20261223) + 3);
  int failures = 0;
  for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
    const Real v = cases.operand();
    const int ev = v.biased_exponent() - Real::kBias;
    int n = 0;
    switch (cases.below(3)) {
      case 0:  // into the denormals and just above them
        n = kMinExponent - ev + cases.between(-70, 3);
        break;
      case 1:  // to the top of the range
        n = kMaxExponent - ev + cases.between(-3, 3);
        break;
      default:
        n = cases.between(-40000, 40000);
    }
    volatile long double xv = to_x87(v);
    volatile long double xn = n;
    long double scaled = 0;
    asm("fscale"
        : "=t"(scaled)
        : "0"(static_cast<long double>(xv)), "u"(static_cast<long double>(xn)));
    // Whole numbers near the 64-bit limit, halves and the values just off them.
    const Real w = cases.make(cases.bits() & 1, cases.between(-3, 66), cases.significand());
    volatile long double xw = to_x87(w);
    long double whole = 0;
    asm("frndint" : "=t"(whole) : "0"(static_cast<long double>(xw)));
    const ::testing::AssertionResult scale_ok = same_bits(scale(v, n), scaled, "scale", v, n);
    const ::testing::AssertionResult whole_ok = same_bits(round_to_whole(w), whole, "whole", w, w);
    if (!scale_ok || !whole_ok) {
      ADD_FAILURE() << scale_ok.message() << " " << whole_ok.message();
      ++failures;
    }
  }
}

// The number reader's scaling as the x87 unit does it: two products in extended precision with
// the compiler's own extended powers of ten, then the rounding to a double.
std::optional<double> x87_decimal_to_double(std::uint64_t significand, int p) {
  static const long double kBlocks[] = {
      1e-352L, 1e-336L, 1e-320L, 1e-304L, 1e-288L, 1e-272L, 1e-256L, 1e-240L, 1e-224L,
      1e-208L, 1e-192L, 1e-176L, 1e-160L, 1e-144L, 1e-128L, 1e-112L, 1e-96L,  1e-80L,
      1e-64L,  1e-48L,  1e-32L,  1e-16L,  1e0L,    1e16L,   1e32L,   1e48L,   1e64L,
      1e80L,   1e96L,   1e112L,  1e128L,  1e144L,  1e160L,  1e176L,  1e192L,  1e208L,
      1e224L,  1e240L,  1e256L,  1e272L,  1e288L,  1e304L,
  };
  const int block = p >= 0 ? p / 16 : -((15 - p) / 16);
  volatile long double x = static_cast<long double>(significand);
  long double small = 1;
  for (int k = 0; k < p - 16 * block; ++k)
    small *= 10;
  x = x * small;
  x = x * kBlocks[block + 22];
  if (x >= static_cast<long double>(std::numeric_limits<double>::max())) return std::nullopt;
  return static_cast<double>(x);
}

TEST(RealAgainstX87, NumberScalingGivesTheSameDoubles) {
  HardCases cases(environment_number("QUELB_DIFFERENTIAL_SEED", 20261223) + 2);
  const std::uint64_t count = environment_number("QUELB_DIFFERENTIAL_PAIRS", 1000000) / 5;
  for (std::uint64_t i = 0; i < count; ++i) {
    // 18-digit significands, or short ones filled up with zeros as the reader makes them.
    std::uint64_t significand = 100000000000000000u + cases.bits() % 900000000000000000u;
    const int digits = cases.between(1, 18);
    std::uint64_t cut = 1;
    for (int k = digits; k < 18; ++k)
      cut *= 10;
    significand = significand / cut * cut;
    const int p = cases.between(-346, 314);
    const std::optional<double> mine = decimal_to_double(false, significand, p);
    const std::optional<double> unit = x87_decimal_to_double(significand, p);
    ASSERT_EQ(mine.has_value(), unit.has_value()) << significand << "e" << p;
    if (mine) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*mine), std::bit_cast<std::uint64_t>(*unit))
          << significand << "e" << p;
    }
  }
}

}  // namespace
}  // namespace console

#endif
