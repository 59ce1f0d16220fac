#include "console/numbers/decimal_digits.h"

#include <bit>
#include <cstdint>

namespace console {

namespace {

__extension__ typedef unsigned __int128 Uint128;

// A single is m * 2^e with m below 2^24 and e from -149 to 104. Scaled by the power of ten s
// that brings it to 16 or 17 digits before the point, its exact value is m * 5^s / 2^(s-e) for
// e below 0, where s stays within 9..60; m * 5^s needs up to 164 bits.
struct Uint192 {
  std::uint64_t w[3];  // least significant word first
};

constexpr int kMaxPowerOfFive = 60;

constexpr std::array<Uint192, kMaxPowerOfFive + 1> make_powers_of_five() {
  std::array<Uint192, kMaxPowerOfFive + 1> table{};
  table[0] = Uint192{{1, 0, 0}};
  for (int i = 1; i <= kMaxPowerOfFive; ++i) {
    Uint128 carry = 0;
    for (int j = 0; j < 3; ++j) {
      const Uint128 p = static_cast<Uint128>(table[i - 1].w[j]) * 5 + carry;
      table[i].w[j] = static_cast<std::uint64_t>(p);
      carry = p >> 64;
    }
  }
  return table;
}

constexpr std::array<Uint192, kMaxPowerOfFive + 1> kPowersOfFive = make_powers_of_five();

constexpr std::array<std::uint64_t, 20> make_powers_of_ten() {
  std::array<std::uint64_t, 20> table{};
  table[0] = 1;
  for (std::size_t i = 1; i < table.size(); ++i)
    table[i] = table[i - 1] * 10;
  return table;
}

constexpr std::array<std::uint64_t, 20> kPowersOfTen = make_powers_of_ten();
constexpr std::uint64_t kTen16 = kPowersOfTen[16];

Uint192 multiply(const Uint192& a, std::uint64_t m) {
  Uint192 r{};
  Uint128 carry = 0;
  for (int j = 0; j < 3; ++j) {
    const Uint128 p = static_cast<Uint128>(a.w[j]) * m + carry;
    r.w[j] = static_cast<std::uint64_t>(p);
    carry = p >> 64;
  }
  return r;
}

// n >> shift, for a shift of 1 to 191 whose result fits in 64 bits.
std::uint64_t shift_right(const Uint192& n, int shift) {
  const int word = shift / 64;
  const int bit = shift % 64;
  std::uint64_t r = n.w[word] >> bit;
  if (bit != 0 && word < 2) r |= n.w[word + 1] << (64 - bit);
  return r;
}

bool bit_set(const Uint192& n, int index) {
  return ((n.w[index / 64] >> (index % 64)) & 1) != 0;
}

}  // namespace

DecimalDigits decimal_digits(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
  if (bits >= 0x7F800000u) bits = 0x7F7FFFFFu;
  if (bits == 0) return DecimalDigits{};

  const int biased = static_cast<int>(bits >> 23);
  const std::uint64_t m = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
  const int e = biased == 0 ? -149 : biased - 150;

  // The value lies in [2^(L-1), 2^L); P = floor((L-1) log10 2) puts it in [10^P, 2 * 10^(P+1)),
  // so scaled by 10^s with s = 15 - P it has 16 or 17 digits before the point. 78913 / 2^18 is
  // log10 2 closely enough for every L a single has.
  const int high_bit = static_cast<int>(std::bit_width(m)) + e - 1;
  int s = 15 - ((high_bit * 78913) >> 18);

  // q is the scaled value cut to a whole number; up says whether what was cut is half a unit
  // or more.
  std::uint64_t q = 0;
  bool up = false;
  if (e >= 0) {
    const Uint128 v = static_cast<Uint128>(m) << e;
    if (s >= 0) {
      q = static_cast<std::uint64_t>(v) * kPowersOfTen[s];
    } else {
      const Uint128 divisor = -s < 20
                                  ? static_cast<Uint128>(kPowersOfTen[-s])
                                  : static_cast<Uint128>(kPowersOfTen[-s - 19]) * kPowersOfTen[19];
      q = static_cast<std::uint64_t>(v / divisor);
      const Uint128 rest = v % divisor;
      up = rest >= divisor - rest;
    }
  } else {
    const Uint192 n = multiply(kPowersOfFive[s], m);
    const int shift = -e - s;
    if (shift <= 0) {
      q = n.w[0] << -shift;
    } else {
      q = shift_right(n, shift);
      up = bit_set(n, shift - 1);
    }
  }

  // Seventeen digits: the 17th alone decides, as whatever lies beyond it only adds to it.
  if (q >= kTen16) {
    up = q % 10 >= 5;
    q /= 10;
    --s;
  }
  // No single lies close enough below a power of ten for this to carry out of the 16th digit:
  // the nearest ones differ from it in the 8th digit or earlier.
  if (up) ++q;

  DecimalDigits d;
  d.point = 16 - s;
  int count = 16;
  while (q % 10 == 0) {
    q /= 10;
    --count;
  }
  d.count = count;
  for (int i = count - 1; i >= 0; --i) {
    d.digits[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  return d;
}

DecimalDigits round_digits(const DecimalDigits& d, int keep) {
  if (keep >= d.count) return d;
  if (keep < 0) return DecimalDigits{};
  DecimalDigits r = d;
  const bool up = d.digits[keep] >= '5';
  int count = keep;
  if (up) {
    while (count > 0 && r.digits[count - 1] == '9')
      --count;
    if (count == 0) {
      r.digits[0] = '1';
      count = 1;
      ++r.point;
    } else {
      ++r.digits[count - 1];
    }
  } else {
    while (count > 0 && r.digits[count - 1] == '0')
      --count;
  }
  r.count = count;
  if (count == 0) r.point = 0;
  return r;
}

}  // namespace console
