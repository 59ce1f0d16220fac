#pragma once
// The working value of every expression: an extended real with a 64-bit significand whose
// leading bit is explicit, a 15-bit exponent with bias 16383 and a sign, held as the same two
// fields as the 80-bit double-extended format (the significand, then sign and exponent in 16
// bits). Every operation is carried out in integer arithmetic and gives its exact result
// rounded once to 64 bits, to nearest with ties to even, so every machine gives the same bits.
//
// Faults are left to the services that define them: as with every exception masked, an
// overflow gives an infinity, a division by zero an infinity of the quotient's sign, an invalid
// operation the default not-a-number (sign set, significand 0xC000000000000000), and a result
// below the normal range a denormal or zero. The encodings that no operation makes are taken as
// the x87 unit takes them: a pseudo-denormal as the normal value of its bits, an unnormal, a
// pseudo-infinity or a pseudo-not-a-number as an invalid operand.

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>

namespace console {

class Real {
 public:
  using Wide = unsigned __int128;

  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxBiased = 0x7FFF;  // infinities and not-a-numbers
  static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

  constexpr Real() = default;  // +0

  // Whole numbers of up to 64 bits widen exactly.
  template <std::integral T>
  constexpr Real(T value) {  // NOLINT(google-explicit-constructor): as the language widens
    const bool negative = value < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (negative) magnitude = ~magnitude + 1;
    if (magnitude == 0) return;
    const int shift = std::countl_zero(magnitude);
    *this = from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (kBias + 63 - shift)),
                      magnitude << shift);
  }
  // Singles and doubles widen without change of value, denormals included.
  constexpr Real(float value) : Real(from_ieee(std::bit_cast<std::uint32_t>(value), 24, 8)) {}
  constexpr Real(double value) : Real(from_ieee(std::bit_cast<std::uint64_t>(value), 53, 11)) {}

  static constexpr Real from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    Real r;
    r.significand_ = significand;
    r.sign_exponent_ = sign_exponent;
    return r;
  }

  // The value (-1)^negative * significand * 2^(exponent - 127), where exponent is the weight of
  // bit 127 of the significand, rounded once to 64 bits; bits below bit 0 that are not all zero
  // are given by `sticky`. Past the range it is an infinity; below it a denormal or zero.
  // Inline for the common case, a normal result with the leading bit in the high half.
  static Real rounded(bool negative, int exponent, Wide significand, bool sticky = false);

  // Rounded once to nearest even, with the single's or double's denormals; past the largest
  // finite value the result is an infinity.
  // Inline for a normal value whose result is normal.
  explicit operator float() const {
    if (const std::uint64_t bits = narrowed_plain<24, 8>(*this)) {
      return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    }
    return single_in_general();
  }
  explicit operator double() const {
    if (const std::uint64_t bits = narrowed_plain<53, 11>(*this))
      return std::bit_cast<double>(bits);
    return double_in_general();
  }

  constexpr std::uint64_t significand() const { return significand_; }
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
  constexpr int biased_exponent() const { return sign_exponent_ & kMaxBiased; }
  constexpr bool sign() const { return (sign_exponent_ & 0x8000) != 0; }
  constexpr bool is_zero() const { return biased_exponent() == 0 && significand_ == 0; }
  constexpr bool is_finite() const { return biased_exponent() != kMaxBiased; }
  constexpr bool is_nan() const { return !is_finite() && (significand_ << 1) != 0; }
  constexpr bool is_infinite() const { return !is_finite() && (significand_ << 1) == 0; }
  // A normal value in its canonical encoding (biased exponent 1 to 0x7FFE, the leading bit set):
  // nearly every operand is one, and for two of them each operation below is inline and goes
  // straight to its arithmetic.
  constexpr bool is_plain() const {
    return static_cast<unsigned>(biased_exponent() - 1) < kMaxBiased - 1 &&
           (significand_ & kLeadingBit) != 0;
  }

  constexpr Real operator-() const {
    return from_bits(static_cast<std::uint16_t>(sign_exponent_ ^ 0x8000), significand_);
  }
  constexpr Real magnitude() const {
    return from_bits(static_cast<std::uint16_t>(sign_exponent_ & kMaxBiased), significand_);
  }

  friend inline Real operator+(Real a, Real b);
  friend inline Real operator-(Real a, Real b);
  friend inline Real operator*(Real a, Real b);
  friend Real operator/(Real a, Real b);

  // Exact comparisons; -0 equals +0 and a not-a-number is unordered with everything.
  friend inline bool operator==(Real a, Real b);
  friend inline bool operator<(Real a, Real b);
  friend bool operator<=(Real a, Real b) { return a < b || a == b; }
  friend bool operator>(Real a, Real b) { return b < a; }
  friend bool operator>=(Real a, Real b) { return b < a || a == b; }

 private:
  // The operations for any operands, out of line.
  static Real rounded_in_general(bool negative, int exponent, Wide significand, bool sticky);
  static Real add_in_general(Real a, Real b);
  static Real subtract_in_general(Real a, Real b);
  static Real multiply_in_general(Real a, Real b);
  static bool equal_in_general(Real a, Real b);
  static bool less_in_general(Real a, Real b);
  // a + b for two plain values.
  static Real add_plain(Real a, Real b);
  float single_in_general() const;
  double double_in_general() const;

  // The encoding in the IEEE format of `precision` significand bits (hidden bit counted) and
  // `exponent_bits` of a plain value whose result is a normal value of the format, rounded to
  // nearest even; 0 for any other value.
  template <int precision, int exponent_bits>
  static constexpr std::uint64_t narrowed_plain(Real x) {
    constexpr int fraction_bits = precision - 1;
    constexpr int field_max = (1 << exponent_bits) - 1;
    constexpr int bias = field_max >> 1;
    const int exponent = x.biased_exponent() - kBias;
    if (!x.is_plain() || exponent < 1 - bias || exponent > bias) return 0;
    constexpr int drop = 64 - precision;
    std::uint64_t kept = x.significand_ >> drop;
    const std::uint64_t rest = x.significand_ & ((std::uint64_t{1} << drop) - 1);
    constexpr std::uint64_t half = std::uint64_t{1} << (drop - 1);
    kept += static_cast<std::uint64_t>((rest > half) | ((rest == half) & ((kept & 1) != 0)));
    // The leading bit is counted into the exponent field; a carry to 2^precision adds one more.
    const std::uint64_t bits = (std::uint64_t(exponent + bias - 1) << fraction_bits) + kept;
    if ((bits >> fraction_bits) >= std::uint64_t(field_max)) return 0;  // an infinity
    return (std::uint64_t{x.sign()} << (fraction_bits + exponent_bits)) | bits;
  }

  // An IEEE value with `precision` significand bits (hidden bit counted) and an exponent field of
  // `exponent_bits`, widened exactly.
  static constexpr Real from_ieee(std::uint64_t bits, int precision, int exponent_bits) {
    const int fraction_bits = precision - 1;
    const bool negative = ((bits >> (fraction_bits + exponent_bits)) & 1) != 0;
    const int field_max = (1 << exponent_bits) - 1;
    const int bias = field_max >> 1;
    const int field = static_cast<int>((bits >> fraction_bits) & static_cast<unsigned>(field_max));
    std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
    const std::uint16_t sign = negative ? 0x8000 : 0;
    if (field == field_max) {
      // Infinity, or a not-a-number with its payload kept and made quiet.
      const std::uint64_t payload = fraction << (64 - precision);
      return from_bits(sign | kMaxBiased,
                       kLeadingBit | (fraction == 0 ? 0 : (payload | (kLeadingBit >> 1))));
    }
    if (field == 0) {
      if (fraction == 0) return from_bits(sign, 0);
      // Denormal: its leading bit sets the exponent.
      const int shift = std::countl_zero(fraction);
      return from_bits(
          static_cast<std::uint16_t>(sign | (kBias - bias + 1 - (shift - 64 + precision))),
          fraction << shift);
    }
    return from_bits(static_cast<std::uint16_t>(sign | (field - bias + kBias)),
                     kLeadingBit | (fraction << (64 - precision)));
  }

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

inline Real Real::rounded(bool negative, int exponent, Wide significand, bool sticky) {
  // The leading bit is moved to bit 127; a normal result, before rounding and after, drops the
  // low 64 bits.
  const auto high = static_cast<std::uint64_t>(significand >> 64);
  if (high == 0) return rounded_in_general(negative, exponent, significand, sticky);
  const int shift = std::countl_zero(high);
  significand <<= shift;
  exponent -= shift;
  if (exponent < 1 - kBias || exponent >= kBias) {
    return rounded_in_general(negative, exponent, significand, sticky);
  }
  std::uint64_t kept = static_cast<std::uint64_t>(significand >> 64);
  const auto rest = static_cast<std::uint64_t>(significand);
  // Whether to round up, without a branch: it goes either way as often as the other.
  kept += static_cast<std::uint64_t>((rest > kLeadingBit) |
                                     ((rest == kLeadingBit) & (sticky | ((kept & 1) != 0))));
  if (kept == 0) {  // 2^64: the next exponent, still below the largest
    kept = kLeadingBit;
    ++exponent;
  }
  return from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + kBias)), kept);
}

inline Real Real::add_plain(Real a, Real b) {
  if (a.biased_exponent() < b.biased_exponent() ||
      (a.biased_exponent() == b.biased_exponent() && a.significand() < b.significand())) {
    const Real t = a;
    a = b;
    b = t;
  }
  // The larger magnitude's leading bit at bit 126, one bit of headroom for a carry and 63 guard
  // bits below; within 63 places the smaller one loses no bit. Further apart, the general sum
  // keeps the bits it loses.
  const int gap = a.biased_exponent() - b.biased_exponent();
  if (gap > 63) return add_in_general(a, b);
  const int exponent = a.biased_exponent() - kBias + 1;
  const Wide x = Wide{a.significand()} << 63;
  const Wide y = Wide{b.significand()} << (63 - gap);
  if (a.sign() == b.sign()) return rounded(a.sign(), exponent, x + y);
  const Wide difference = x - y;
  if (difference == 0) return Real{};  // an exact zero is +0 under rounding to nearest
  return rounded(a.sign(), exponent, difference);
}

inline Real operator+(Real a, Real b) {
  if (a.is_plain() && b.is_plain()) return Real::add_plain(a, b);
  return Real::add_in_general(a, b);
}

inline Real operator-(Real a, Real b) {
  if (a.is_plain() && b.is_plain()) return Real::add_plain(a, -b);
  return Real::subtract_in_general(a, b);
}

inline Real operator*(Real a, Real b) {
  if (!a.is_plain() || !b.is_plain()) return Real::multiply_in_general(a, b);
  // The product of two leading bits at bit 126: its weight is 2^(ea + eb).
  return Real::rounded(a.sign() != b.sign(),
                       a.biased_exponent() + b.biased_exponent() - 2 * Real::kBias + 1,
                       Real::Wide{a.significand()} * b.significand());
}

inline bool operator==(Real a, Real b) {
  if (!a.is_plain() || !b.is_plain()) return Real::equal_in_general(a, b);
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

inline bool operator<(Real a, Real b) {
  if (!a.is_plain() || !b.is_plain()) return Real::less_in_general(a, b);
  if (a.sign() != b.sign()) return a.sign();
  // Same sign: the encodings order the magnitudes.
  const auto key = [](Real x) {
    return (Real::Wide{static_cast<std::uint64_t>(x.biased_exponent())} << 64) | x.significand();
  };
  return a.sign() ? key(b) < key(a) : key(a) < key(b);
}

// x * 2^n, rounded only where the result is denormal; an infinity past the range.
Real scale(Real x, int n);

// A whole number of magnitude below 2^63 as an integer (any fraction is cut off).
std::int64_t whole_part(Real x);

// x rounded to a whole number, to nearest with ties to even (the sign of a zero result is x's).
Real round_to_whole(Real x);

}  // namespace console

// The limits of the format, for code written against std::numeric_limits.
template <>
struct std::numeric_limits<console::Real> {
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool has_infinity = true;
  static constexpr bool has_denorm_loss = false;
  static constexpr int radix = 2;
  static constexpr int digits = 64;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr console::Real infinity() {
    return console::Real::from_bits(0x7FFF, console::Real::kLeadingBit);
  }
  static constexpr console::Real max() { return console::Real::from_bits(0x7FFE, ~0ull); }
  static constexpr console::Real lowest() { return console::Real::from_bits(0xFFFE, ~0ull); }
  static constexpr console::Real min() {
    return console::Real::from_bits(0x0001, console::Real::kLeadingBit);
  }
  static constexpr console::Real denorm_min() { return console::Real::from_bits(0, 1); }
};
