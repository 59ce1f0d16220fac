#pragma once
// Test helpers around console::Real: values written as long double literals (exact on every
// machine whose long double has at least 64 significand bits), neighbours, and on x86-64 the
// x87 unit as an independent oracle.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "console/arith/real.h"

namespace console {

// The long double rounded once to 64 bits, to nearest even (exact where long double is the
// x87 format; rounded from 113 bits where it is binary128).
inline Real from_host(long double x) {
  if (x == 0) return std::signbit(x) ? -Real{} : Real{};
  if (std::isinf(x)) return Real::from_bits(x < 0 ? 0xFFFF : 0x7FFF, Real::kLeadingBit);
  int e = 0;
  const long double m = std::frexp(std::fabs(x), &e);  // [0.5, 1)
  const long double high = std::floor(std::ldexp(m, 64));
  const long double low = std::ldexp(std::ldexp(m, 64) - high, 64);
  const Real::Wide wide =
      (Real::Wide{static_cast<std::uint64_t>(high)} << 64) | static_cast<std::uint64_t>(low);
  return Real::rounded(x < 0, e - 1, wide);
}

// A table entry written as a long double literal, a whole number, a single or an expression of
// Reals.
struct Value {
  Value(long double x) : real(from_host(x)) {}  // NOLINT: literals of the tables
  Value(Real x) : real(x) {}                    // NOLINT
  operator Real() const { return real; }        // NOLINT
  explicit operator double() const { return static_cast<double>(real); }
  Real real;
};

// Failure messages show the bits and the nearest double.
inline void PrintTo(Real x, std::ostream* out) {
  *out << std::hex << "0x" << x.sign_exponent() << ":0x" << x.significand() << std::dec << " ("
       << static_cast<double>(x) << ")";
}

inline Real two_to(int e) {
  return scale(Real{1}, e);
}

// The neighbour of a finite non-zero value one unit in the last place nearer to zero.
inline Real next_toward_zero(Real x) {
  std::uint64_t s = x.significand();
  std::uint16_t se = x.sign_exponent();
  if (s == Real::kLeadingBit && x.biased_exponent() > 1) {
    s = ~std::uint64_t{0};
    --se;
  } else {
    --s;
    if (x.biased_exponent() == 1 && s < Real::kLeadingBit) --se;  // into the denormals
  }
  return Real::from_bits(se, s);
}

// The distance of two finite values of the same sign, in units of the last place of a.
inline double ulps_apart(Real a, Real b) {
  if (a == b) return 0;
  return static_cast<double>(
      std::fabs(static_cast<double>(scale(a - b, -a.biased_exponent() + Real::kBias + 63))));
}

#if defined(__x86_64__)
inline long double to_x87(Real r) {
  long double x = 0;
  unsigned char bytes[sizeof x] = {};
  const std::uint64_t s = r.significand();
  const std::uint16_t se = r.sign_exponent();
  std::memcpy(bytes, &s, 8);
  std::memcpy(bytes + 8, &se, 2);
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

inline Real from_x87(long double x) {
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  std::uint64_t s;
  std::uint16_t se;
  std::memcpy(&s, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  return Real::from_bits(se, s);
}
#endif

}  // namespace console
