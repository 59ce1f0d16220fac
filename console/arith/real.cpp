#include "console/arith/real.h"

#include <bit>
#include <cstdint>

namespace console {

namespace {

using Wide = Real::Wide;

// The lowest exponent of a normal value, and the weight of bit 0 of a denormal's significand.
constexpr int kMinExponent = 1 - Real::kBias;  // -16382
constexpr int kMaxExponent = Real::kBias;      // 16383

constexpr std::uint16_t sign_bit(bool negative) {
  return negative ? 0x8000 : 0;
}

Real infinity(bool negative) {
  return Real::from_bits(sign_bit(negative) | Real::kMaxBiased, Real::kLeadingBit);
}

// The result of an invalid operation.
Real default_nan() {
  return Real::from_bits(0xFFFF, 0xC000000000000000u);
}

// The encodings that no operation makes, taken as the x87 unit takes them: a pseudo-denormal
// (biased exponent 0 with the leading bit set) is the normal value of the same bits with biased
// exponent 1; an unnormal, pseudo-infinity or pseudo-not-a-number (a biased exponent other
// than 0 with the leading bit clear) is an invalid operand, taken as the default not-a-number.
bool invalid_encoding(Real x) {
  return x.biased_exponent() != 0 && (x.significand() & Real::kLeadingBit) == 0;
}

Real canonical(Real x) {
  if ((x.significand() & Real::kLeadingBit) != 0) {
    if (x.biased_exponent() != 0) return x;
    return Real::from_bits(static_cast<std::uint16_t>(x.sign_exponent() | 1), x.significand());
  }
  return invalid_encoding(x) ? default_nan() : x;
}

// The operands of an arithmetic operation as the unit takes them, each in its canonical form;
// false when either is an invalid operand, whose result is the default not-a-number (an invalid
// operand decides over a not-a-number one).
bool take_operands(Real& a, Real& b) {
  if (invalid_encoding(a) || invalid_encoding(b)) return false;
  a = canonical(a);
  b = canonical(b);
  return true;
}

// A not-a-number operand passes through made quiet; of two, the one with the larger significand.
Real propagate_nan(Real a, Real b) {
  const auto quiet = [](Real x) {
    return Real::from_bits(x.sign_exponent(), x.significand() | (Real::kLeadingBit >> 1));
  };
  if (a.is_nan() && b.is_nan()) {
    const std::uint64_t sa = a.significand() | (Real::kLeadingBit >> 1);
    const std::uint64_t sb = b.significand() | (Real::kLeadingBit >> 1);
    if (sa != sb) return quiet(sa > sb ? a : b);
    return quiet(a.sign() ? b : a);
  }
  return quiet(a.is_nan() ? a : b);
}

// A finite non-zero value as significand * 2^(exponent - 63) with the leading bit at bit 63;
// denormals are normalized here, so exponent may lie below the normal range.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Unpacked unpack(Real x) {
  const int biased = x.biased_exponent();
  if (biased == 0) {
    const int shift = std::countl_zero(x.significand());
    return {x.sign(), kMinExponent - shift, x.significand() << shift};
  }
  return {x.sign(), biased - Real::kBias, x.significand()};
}

// Shifts right, keeping whether any bit fell off in bit 0.
Wide shift_right_jamming(Wide value, int count) {
  if (count <= 0) return value;
  if (count >= 128) return value != 0 ? 1 : 0;
  const Wide lost = value & ((Wide{1} << count) - 1);
  return (value >> count) | (lost != 0 ? 1 : 0);
}

// Sum or difference of two finite non-zero values.
Real add_finite(Unpacked a, Unpacked b) {
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
    const Unpacked t = a;
    a = b;
    b = t;
  }
  // The larger magnitude's leading bit at bit 126, one bit of headroom for a carry and 63 guard
  // bits below; the smaller is aligned with every lost bit kept in bit 0.
  const Wide x = Wide{a.significand} << 63;
  // Within 63 places the smaller one loses no bit: its 63 low bits are zero.
  const int gap = a.exponent - b.exponent;
  const Wide y = gap <= 63 ? Wide{b.significand} << (63 - gap)
                           : shift_right_jamming(Wide{b.significand} << 63, gap);
  if (a.negative == b.negative) return Real::rounded(a.negative, a.exponent + 1, x + y);
  const Wide difference = x - y;
  if (difference == 0) return Real{};  // an exact zero is +0 under rounding to nearest
  return Real::rounded(a.negative, a.exponent + 1, difference);
}

}  // namespace

// Real::rounded beyond its common case: any place of the leading bit, any exponent.
Real Real::rounded_in_general(bool negative, int exponent, Wide significand, bool sticky) {
  if (significand == 0) return Real::from_bits(sign_bit(negative), 0);
  const int leading = std::countl_zero(static_cast<std::uint64_t>(significand >> 64));
  const int shift =
      leading < 64 ? leading : 64 + std::countl_zero(static_cast<std::uint64_t>(significand));
  significand <<= shift;
  exponent -= shift;
  // Bits dropped below the 64 kept: 64 for a normal result, more for a denormal one.
  int drop = 64;
  if (exponent < kMinExponent) {
    const int extra = kMinExponent - exponent;
    // Every bit below half of the smallest denormal: zero.
    if (extra > 64) return Real::from_bits(sign_bit(negative), 0);
    if (extra == 64) {
      // Only the tie and above round up to the smallest denormal.
      const bool above_half = (significand << 1) != 0 || sticky;
      if (significand >> 127 != 0 && above_half) return Real::from_bits(sign_bit(negative), 1);
      return Real::from_bits(sign_bit(negative), 0);
    }
    drop += extra;
  }
  std::uint64_t kept = drop >= 128 ? 0 : static_cast<std::uint64_t>(significand >> drop);
  const Wide rest = significand & ((Wide{1} << drop) - 1);
  const Wide half = Wide{1} << (drop - 1);
  if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
    ++kept;
    if (kept == 0) {  // the carry ran out of the significand: 2^64
      kept = Real::kLeadingBit;
      ++exponent;
    }
  }
  if (drop > 64) {
    // Denormal; a carry into the leading bit makes it the smallest normal value.
    return Real::from_bits(static_cast<std::uint16_t>(sign_bit(negative) | (kept >> 63)), kept);
  }
  if (exponent > kMaxExponent) return infinity(negative);
  return Real::from_bits(static_cast<std::uint16_t>(sign_bit(negative) | (exponent + Real::kBias)),
                         kept);
}

Real Real::add_in_general(Real a, Real b) {
  if (!take_operands(a, b)) return default_nan();
  if (!a.is_finite() || !b.is_finite()) {
    if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
    if (a.is_infinite() && b.is_infinite() && a.sign() != b.sign()) return default_nan();
    return a.is_infinite() ? a : b;
  }
  if (a.is_zero()) {
    if (b.is_zero()) return Real::from_bits(sign_bit(a.sign() && b.sign()), 0);
    return b;
  }
  if (b.is_zero()) return a;
  return add_finite(unpack(a), unpack(b));
}

Real Real::subtract_in_general(Real a, Real b) {
  if (!take_operands(a, b)) return default_nan();
  if (b.is_nan()) return propagate_nan(a, b);
  return a + -b;
}

Real Real::multiply_in_general(Real a, Real b) {
  const bool negative = a.sign() != b.sign();
  if (!take_operands(a, b)) return default_nan();
  if (!a.is_finite() || !b.is_finite()) {
    if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
    if (a.is_zero() || b.is_zero()) return default_nan();
    return infinity(negative);
  }
  if (a.is_zero() || b.is_zero()) return Real::from_bits(sign_bit(negative), 0);
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  // The product of two leading bits at bit 126: its weight is 2^(ex + ey).
  return Real::rounded(negative, x.exponent + y.exponent + 1, Wide{x.significand} * y.significand);
}

Real operator/(Real a, Real b) {
  if (!take_operands(a, b)) return default_nan();
  const bool negative = a.sign() != b.sign();
  if (!a.is_finite() || !b.is_finite()) {
    if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
    if (a.is_infinite() && b.is_infinite()) return default_nan();
    if (a.is_infinite()) return infinity(negative);
    return Real::from_bits(sign_bit(negative), 0);
  }
  if (b.is_zero()) return a.is_zero() ? default_nan() : infinity(negative);
  if (a.is_zero()) return Real::from_bits(sign_bit(negative), 0);
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  // Long division in two steps of 64 bits: (x * 2^62) / y has its leading bit at bit 62 or 63,
  // and the second step gives the next 64 bits; the last remainder is the sticky bit.
  const Wide first = Wide{x.significand} << 62;
  const std::uint64_t high = static_cast<std::uint64_t>(first / y.significand);
  const Wide remainder = first % y.significand;
  const Wide second = remainder << 64;
  const std::uint64_t low = static_cast<std::uint64_t>(second / y.significand);
  const bool sticky = second % y.significand != 0;
  // Bit 62 of `high` has the weight 2^(ex - ey), so bit 127 of the quotient has 2^(ex - ey + 1).
  return Real::rounded(negative, x.exponent - y.exponent + 1, (Wide{high} << 64) | low, sticky);
}

bool Real::equal_in_general(Real a, Real b) {
  a = canonical(a);
  b = canonical(b);
  if (a.is_nan() || b.is_nan()) return false;
  if (a.is_zero() && b.is_zero()) return true;
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

bool Real::less_in_general(Real a, Real b) {
  a = canonical(a);
  b = canonical(b);
  if (a.is_nan() || b.is_nan()) return false;
  if (a.is_zero() && b.is_zero()) return false;
  if (a.sign() != b.sign()) return a.sign();
  // Same sign: the encodings order the magnitudes, denormals below normals.
  const auto key = [](Real x) {
    return (Wide{static_cast<std::uint64_t>(x.biased_exponent())} << 64) | x.significand();
  };
  return a.sign() ? key(b) < key(a) : key(a) < key(b);
}

namespace {

// Rounds a finite value to an IEEE format of `precision` bits with the given exponent limits,
// and returns its encoding. A template, so that every shift and limit is a constant of its format.
template <int precision, int exponent_bits>
std::uint64_t to_ieee(Real x) {
  x = canonical(x);
  constexpr int fraction_bits = precision - 1;
  constexpr int field_max = (1 << exponent_bits) - 1;
  constexpr int bias = field_max >> 1;
  const std::uint64_t sign = std::uint64_t{x.sign()} << (fraction_bits + exponent_bits);
  const std::uint64_t infinity_bits = sign | (std::uint64_t(field_max) << fraction_bits);
  if (x.is_nan()) {
    const std::uint64_t payload = (x.significand() << 1) >> (65 - precision);
    return infinity_bits | payload | (std::uint64_t{1} << (fraction_bits - 1));
  }
  if (x.is_infinite()) return infinity_bits;
  if (x.is_zero()) return sign;
  const Unpacked u = unpack(x);
  if (u.exponent > bias) return infinity_bits;
  constexpr int min_exponent = 1 - bias;
  if (u.exponent >= min_exponent) {
    // A normal result: the bits below the format's precision are dropped.
    constexpr int normal_drop = 64 - precision;
    std::uint64_t kept = u.significand >> normal_drop;
    const std::uint64_t rest = u.significand & ((std::uint64_t{1} << normal_drop) - 1);
    constexpr std::uint64_t half = std::uint64_t{1} << (normal_drop - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    // The leading bit is counted into the exponent field; a carry to 2^precision adds one more.
    const std::uint64_t bits = (std::uint64_t(u.exponent + bias - 1) << fraction_bits) + kept;
    if ((bits >> fraction_bits) >= std::uint64_t(field_max)) return infinity_bits;
    return sign | bits;
  }
  // Below the normal range: more bits dropped, and the result a denormal or zero.
  const int drop = 64 - precision + min_exponent - u.exponent;
  if (drop > 64) return sign;  // below half of the smallest denormal
  const Wide s = Wide{u.significand};
  std::uint64_t kept = drop >= 64 ? 0 : static_cast<std::uint64_t>(s >> drop);
  const Wide rest = s & ((Wide{1} << drop) - 1);
  const Wide half = Wide{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return sign | kept;  // a carry into the leading bit is normal
}

}  // namespace

float Real::single_in_general() const {
  return std::bit_cast<float>(static_cast<std::uint32_t>(to_ieee<24, 8>(*this)));
}

double Real::double_in_general() const {
  return std::bit_cast<double>(to_ieee<53, 11>(*this));
}

Real scale(Real x, int n) {
  x = canonical(x);
  if (!x.is_finite() || x.is_zero()) return x;
  const Unpacked u = unpack(x);
  // Keep the shifted exponent within int even for absurd n.
  const int limit = 4 * Real::kBias;
  const int shift = n > limit ? limit : (n < -limit ? -limit : n);
  return Real::rounded(u.negative, u.exponent + shift, Wide{u.significand} << 64);
}

std::int64_t whole_part(Real x) {
  if (!x.is_finite() || x.is_zero()) return 0;
  const Unpacked u = unpack(x);
  if (u.exponent < 0 || u.exponent > 62) return 0;
  const auto magnitude = static_cast<std::int64_t>(u.significand >> (63 - u.exponent));
  return u.negative ? -magnitude : magnitude;
}

Real round_to_whole(Real x) {
  x = canonical(x);
  if (!x.is_finite() || x.is_zero()) return x;
  const Unpacked u = unpack(x);
  if (u.exponent >= 63) return x;                                        // already whole
  if (u.exponent < -1) return Real::from_bits(sign_bit(u.negative), 0);  // below one half
  // Fraction bits: 63 - exponent of them, at least 1 and at most 64.
  const int drop = 63 - u.exponent;
  const Wide s = Wide{u.significand};
  Wide kept = s >> drop;
  const Wide rest = s & ((Wide{1} << drop) - 1);
  const Wide half = Wide{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if (kept == 0) return Real::from_bits(sign_bit(u.negative), 0);
  return Real::rounded(u.negative, 127, kept);
}

}  // namespace console
