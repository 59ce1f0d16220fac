#include "console/arith/power.h"

#include <bit>
#include <cstdint>
#include <iterator>

#include "console/arith/power_tables.h"

namespace console {

namespace {

using Wide = Real::Wide;
namespace tables = power_tables;

// The operations on Fine values are inlined into the two functions below: a call would cost
// about as much as a product.
//
// A value of about 128 bits: significand * 2^(exponent - 127), the leading bit of a non-zero
// significand at bit 127. Products and sums are cut, not rounded: each is within 2^-126 of its
// exact value, relative, which leaves the few steps below far beyond the 64 bits kept.
struct Fine {
  bool negative = false;
  int exponent = 0;
  Wide significand = 0;
};

[[gnu::always_inline]] inline int leading_zeros(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

[[gnu::always_inline]] inline Fine normalized(bool negative, int exponent, Wide significand) {
  if (significand == 0) return {};
  const int shift = leading_zeros(significand);
  return {negative, exponent - shift, significand << shift};
}

[[gnu::always_inline]] inline Fine constant(const tables::FineConstant& c, bool negative = false) {
  return {negative, c.exponent, (Wide{c.high} << 64) | c.low};
}

[[gnu::always_inline]] inline Fine constant(const tables::SignedFine& c) {
  return constant(c.magnitude, c.negative);
}

// A finite Real, exactly.
[[gnu::always_inline]] inline Fine exact(Real x) {
  if (x.is_zero()) return {};
  const int biased = x.biased_exponent();
  // The weight of bit 63 of the stored significand.
  const int weight = (biased == 0 ? 1 : biased) - Real::kBias;
  return normalized(x.sign(), weight, Wide{x.significand()} << 64);
}

[[gnu::always_inline]] inline Fine whole(std::int64_t n) {
  const bool negative = n < 0;
  const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(n) + 1 : n;
  return normalized(negative, 127, magnitude);
}

// The high 128 bits of the 256-bit product.
[[gnu::always_inline]] inline Wide multiply_high(Wide a, Wide b) {
  const auto ah = static_cast<std::uint64_t>(a >> 64), al = static_cast<std::uint64_t>(a);
  const auto bh = static_cast<std::uint64_t>(b >> 64), bl = static_cast<std::uint64_t>(b);
  const Wide hh = Wide{ah} * bh, hl = Wide{ah} * bl, lh = Wide{al} * bh, ll = Wide{al} * bl;
  const Wide middle = (ll >> 64) + static_cast<std::uint64_t>(hl) + static_cast<std::uint64_t>(lh);
  return hh + (hl >> 64) + (lh >> 64) + (middle >> 64);
}

[[gnu::always_inline]] inline Fine operator*(const Fine& a, const Fine& b) {
  if (a.significand == 0 || b.significand == 0) return {};
  Fine p{a.negative != b.negative, a.exponent + b.exponent + 1,
         multiply_high(a.significand, b.significand)};
  if ((p.significand >> 127) == 0) {
    p.significand <<= 1;
    --p.exponent;
  }
  return p;
}

[[gnu::always_inline]] inline Fine operator+(Fine a, Fine b) {
  if (b.significand == 0) return a;
  if (a.significand == 0) return b;
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
    const Fine t = a;
    a = b;
    b = t;
  }
  const int gap = a.exponent - b.exponent;
  if (gap >= 128) return a;
  const Wide aligned = b.significand >> gap;
  if (a.negative == b.negative) {
    const Wide sum = a.significand + aligned;
    if (sum >= a.significand) return {a.negative, a.exponent, sum};
    return {a.negative, a.exponent + 1, (sum >> 1) | (Wide{1} << 127)};  // the carry out
  }
  return normalized(a.negative, a.exponent, a.significand - aligned);
}

Real rounded(const Fine& x) {
  return Real::rounded(x.negative, x.exponent, x.significand);
}

// sqrt(2) * 2^63, rounded down: significands above it are taken as half that much times 2.
constexpr std::uint64_t kRootTwo = 0xB504F333F9DE6484u;

// ln(x) - k * ln 2 for x = m * 2^k with m in [sqrt(1/2), sqrt(2)], and k. The significand is
// brought near 1 by two factors of few bits, so that both products are exact: m * r1 = 1 + z1
// with |z1| < 2^-7.3, (1 + z1) * r2 = 1 + z2 with |z2| < 2^-12.9; ln(1 + z2) is then a short
// series, and ln m = ln(1 + z2) - ln r1 - ln r2. Near m = 1 both factors are 1, so a logarithm
// close to zero keeps its relative precision.
Fine log2_of(Real x) {
  const Fine one = whole(1);
  const int biased = x.biased_exponent();
  std::uint64_t significand = x.significand();
  int exponent = (biased == 0 ? 1 : biased) - Real::kBias;
  if (biased == 0) {  // a denormal: its leading bit sets the exponent
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    exponent -= shift;
  }
  // m = N / 2^64.
  Wide N = Wide{significand} << 1;
  if (significand > kRootTwo) {
    N = significand;
    ++exponent;
  }
  constexpr Wide kOne64 = Wide{1} << 64;
  const auto step1 =
      static_cast<int>((static_cast<__int128>(N - kOne64) + (__int128{1} << 56)) >> 57);
  const Wide P1 = N * static_cast<std::uint64_t>(
                          tables::kLogStep1Factor[step1 - tables::kLogStep1Lowest]);  // 2^74
  constexpr Wide kOne74 = Wide{1} << 74;
  const auto step2 =
      static_cast<int>((static_cast<__int128>(P1 - kOne74) + (__int128{1} << 61)) >> 62);
  const Wide P2 = P1 * static_cast<std::uint64_t>(
                           tables::kLogStep2Factor[step2 - tables::kLogStep2Lowest]);  // 2^92
  constexpr Wide kOne92 = Wide{1} << 92;
  const bool below = P2 < kOne92;
  const Fine z = normalized(below, 127 - 92, below ? kOne92 - P2 : P2 - kOne92);

  // ln(1 + z) = z * (1 - z/2 + z^2/3 - ...), by Horner's rule.
  Fine sum = constant(tables::kLog1pCoefficients[0]);
#pragma GCC unroll 16
  for (std::size_t k = 1; k < std::size(tables::kLog1pCoefficients); ++k)
    sum = constant(tables::kLog1pCoefficients[k]) + z * sum;
  sum = one + z * sum;
  const Fine ln_m = z * sum + constant(tables::kLogStep1[step1 - tables::kLogStep1Lowest]) +
                    constant(tables::kLogStep2[step2 - tables::kLogStep2Lowest]);
  return whole(exponent) + ln_m * constant(tables::kInverseLn2);
}

// The last logarithm computed and its argument. A calculation takes the square and then the cube
// of one value, so the second power finds the logarithm of its base here. One per thread: the
// function stays pure for its callers.
struct LastLog2 {
  bool known = false;
  Real x;
  Fine log2_x;
};
thread_local LastLog2 last_log2;

const Fine& memo_log2_of(Real x) {
  LastLog2& last = last_log2;
  if (!last.known || last.x.sign_exponent() != x.sign_exponent() ||
      last.x.significand() != x.significand()) {
    last.log2_x = log2_of(x);
    last.x = x;
    last.known = true;
  }
  return last.log2_x;
}

}  // namespace

Real y_log2_x(Real x, Real y) {
  return rounded(exact(y) * memo_log2_of(x));
}

// 2^f - 1 with f = j / 1024 + g, j = 32 * j1 + j2 and 0 <= g < 2^-10: the stored 2^(j1/32) - 1
// and 2^(j2/1024) - 1 give P = 2^(j/1024) - 1, a short series E = 2^g - 1 = e^(g ln 2) - 1, and
// the result is P + E + P * E. Every term is positive, so nothing cancels.
Real two_to_f_minus_1(Real f) {
  if (f.is_zero()) return f;
  const Fine one = whole(1);
  const int biased = f.biased_exponent();
  const int exponent = (biased == 0 ? 1 : biased) - Real::kBias;  // of bit 63
  int j = 0;
  Fine g = exact(f);
  if (exponent >= -10) {
    // f * 2^74 is whole: f has 64 bits below its leading bit, at 2^-10 or above.
    const Wide F = Wide{f.significand()} << (exponent + 11);
    j = static_cast<int>(F >> 64);
    g = normalized(false, 127 - 74, static_cast<std::uint64_t>(F));
  }
  const Fine u = g * constant(tables::kLn2);
  Fine sum = constant(tables::kExpm1Coefficients[0]);
#pragma GCC unroll 16
  for (std::size_t k = 1; k < std::size(tables::kExpm1Coefficients); ++k)
    sum = constant(tables::kExpm1Coefficients[k]) + u * sum;
  const Fine E = u * (one + u * sum);
  const Fine a = constant(tables::kExp2Step1[j >> 5]);
  const Fine b = constant(tables::kExp2Step2[j & 31]);
  const Fine P = a + b + a * b;
  return rounded(P + E + P * E);
}

}  // namespace console
