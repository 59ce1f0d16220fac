// The extended type against the x87 unit: sums, differences, products, quotients, comparisons
// and the conversions to and from singles and doubles must give the same bits on operand pairs
// weighted to the hard cases. QUELB_DIFFERENTIAL_PAIRS sets the number of pairs (make soak),
// QUELB_DIFFERENTIAL_SEED the seed.
#if defined(__x86_64__)

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "console/real.h"
#include "tests/real_support.h"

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
        return high;  // exact results and ties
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
  const std::uint64_t pairs = environment_number("QUELB_DIFFERENTIAL_PAIRS", 250000);
  HardCases cases(environment_number("QUELB_DIFFERENTIAL_SEED", 20261223));
  int failures = 0;
  for (std::uint64_t i = 0; i < pairs && failures < 10; ++i) {
    const Real a = cases.operand();
    const Real b = cases.partner(a);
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
}

// Narrowing near the single's and double's limits, where a double and a single round apart,
// and widening of every kind of single and double.
TEST(RealAgainstX87, ConversionsGiveTheSameBits) {
  const std::uint64_t count = environment_number("QUELB_DIFFERENTIAL_PAIRS", 250000);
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

}  // namespace
}  // namespace console

#endif
