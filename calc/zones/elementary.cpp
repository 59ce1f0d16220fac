#include "calc/zones/elementary.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace calc::zones {

namespace {

// log 2 in two parts: the high part has 42 significant bits, so k times it is exact for every
// |k| below 2^11; the low part is the rest, rounded.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1;
constexpr double kLn2Lo = 0x1.ef35793c7673p-45;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
// Adding and taking away 1.5 * 2^52 rounds a double of magnitude below 2^51 to a whole number.
constexpr double kRounder = 0x1.8p52;

constexpr double kLargestArgument = 0x1.62e42fefa39efp+9;    // log of the largest double
constexpr double kSmallestArgument = -0x1.74910d52d3052p+9;  // log of half the least subnormal

// 1 / n! for n = 0 to 13, each rounded once (n! itself is exact in a double).
constexpr auto kInverseFactorials = [] {
  std::array<double, 14> c{};
  double f = 1;
  for (int n = 0; n < 14; ++n) {
    if (n > 1) f *= n;
    c[static_cast<std::size_t>(n)] = 1 / f;
  }
  return c;
}();

// 2 / (2j + 1) for j = 0 to 10.
constexpr auto kAtanhCoefficients = [] {
  std::array<double, 11> c{};
  for (int j = 0; j < 11; ++j)
    c[static_cast<std::size_t>(j)] = 2.0 / (2 * j + 1);
  return c;
}();

// 2^k as a double, for k from -1022 to 1023.
double two_to(int k) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

}  // namespace

double exp_of(double x) {
  if (x != x) return x;
  if (x > kLargestArgument) return std::numeric_limits<double>::infinity();
  if (x < kSmallestArgument) return 0;
  // x = k log 2 + r with |r| <= log 2 / 2 (Cody and Waite's two-part reduction).
  const double k = (x * kInvLn2 + kRounder) - kRounder;
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  // e^r by its Taylor series to r^13 / 13!: the next term is below 2^-56 of the sum.
  double p = kInverseFactorials[13];
  for (std::size_t n = 13; n-- > 0;)
    p = p * r + kInverseFactorials[n];
  const int ki = static_cast<int>(k);
  if (ki > 1023) return p * two_to(1023) * two_to(ki - 1023);
  if (ki < -1022) return p * two_to(ki + 1000) * two_to(-1000);
  return p * two_to(ki);
}

double log_of(double x) {
  if (x != x || x < 0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<double>::infinity();
  if (x == std::numeric_limits<double>::infinity()) return x;
  int e = 0;
  if (x < 0x1p-1022) {  // subnormal: made normal first
    x *= 0x1p54;
    e = -54;
  }
  // x = 2^e f with f in [sqrt(1/2), sqrt(2)).
  const auto bits = std::bit_cast<std::uint64_t>(x);
  e += static_cast<int>(bits >> 52) - 1023;
  double f =
      std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
  if (f >= kSqrt2) {
    f *= 0.5;
    ++e;
  }
  // log f = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (f - 1) / (f + 1), |s| < 0.172;
  // f - 1 is exact. The series is taken to s^21 / 21, below 2^-57 of the sum.
  const double s = (f - 1) / (f + 1);
  const double z = s * s;
  double q = kAtanhCoefficients[10];
  for (std::size_t j = 10; j-- > 1;)
    q = q * z + kAtanhCoefficients[j];
  const double log_f = 2 * s + s * (z * q);
  const double de = e;
  return de * kLn2Hi + (de * kLn2Lo + log_f);
}

}  // namespace calc::zones
