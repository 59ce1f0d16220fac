#include "console/numbers/shortest_double.h"

#include <bit>
#include <cstdint>

#include "console/numbers/decimal_layout.h"
#include "console/numbers/shortest_double_table.h"

namespace console {

namespace {

using std::uint64_t;
using U128 = unsigned __int128;

constexpr int kLeastExponent = -1074;  // q of the subnormals: value = c 2^q
constexpr uint64_t kHiddenBit = uint64_t{1} << 52;
constexpr uint64_t kLow63 = (uint64_t{1} << 63) - 1;

// floor(e log10(2)), floor(log10(3/4 2^e)) and floor(e log2(10)), exact over the exponents a
// double needs (|e| below 1500).
int floor_log10_pow2(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 661971961083) >> 41);
}
int floor_log10_three_quarters_pow2(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 661971961083 - 274743187321) >> 41);
}
int floor_log2_pow10(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 913124641741) >> 38);
}

uint64_t high_part(uint64_t a, uint64_t b) {
  return static_cast<uint64_t>((static_cast<U128>(a) * b) >> 64);
}

// g cp / 2^127 rounded to odd: its integer part, with the lowest bit set when it is not a whole
// number. The approximation g of 10^-k is close enough that this is exactly what the true value
// of 10^-k would give, for every cp a double makes.
uint64_t round_to_odd(const shortest_double_table::Power& g, uint64_t cp) {
  const uint64_t x1 = high_part(g.low, cp);
  const uint64_t y0 = g.high * cp;
  const uint64_t y1 = high_part(g.high, cp);
  const uint64_t z = (y0 >> 1) + x1;
  const uint64_t whole = y1 + (z >> 63);
  return whole | (((z & kLow63) + kLow63) >> 63);
}

// The decimal f 10^e as significant digits, trailing zeros dropped.
SignificantDigits digits_of(uint64_t f, int e) {
  char reversed[20];
  int n = 0;
  while (f % 10 == 0) {
    f /= 10;
    ++e;
  }
  for (; f != 0; f /= 10)
    reversed[n++] = static_cast<char>('0' + f % 10);
  SignificantDigits d;
  d.count = n;
  d.point = e + n;
  for (int i = 0; i < n; ++i)
    d.digits[i] = reversed[n - 1 - i];
  return d;
}

// The shortest decimal f 10^e in the rounding interval of c 2^q (the decimals a correctly
// rounding reading takes to it), the nearest to it of those as short, ties to the even f.
SignificantDigits shortest(uint64_t c, int q) {
  // In quarters of 2^q: the value cb and the ends of its interval, cbl and cbr, which belong to
  // it when c is even (a tie reads as the even significand).
  const uint64_t odd = c & 1;
  const uint64_t cb = c << 2, cbr = cb + 2;
  uint64_t cbl = 0;
  int k = 0;
  if (c != kHiddenBit || q == kLeastExponent) {
    cbl = cb - 2;
    k = floor_log10_pow2(q);
  } else {
    // At a power of two the interval below is half the one above.
    cbl = cb - 1;
    k = floor_log10_three_quarters_pow2(q);
  }
  // The interval is at least 1 and below 10 units of 10^k wide: vb, vbl and vbr are four times
  // c 2^q / 10^k and its ends, rounded to odd.
  const int h = q + floor_log2_pow10(-k) + 2;
  const shortest_double_table::Power& g =
      shortest_double_table::kPowers[k - shortest_double_table::kLeastK];
  const uint64_t vb = round_to_odd(g, cb << h);
  const uint64_t vbl = round_to_odd(g, cbl << h);
  const uint64_t vbr = round_to_odd(g, cbr << h);

  const uint64_t s = vb >> 2;
  if (s >= 10) {
    // At most one multiple of 10 lies within the interval; if one does, it is shorter than
    // every other decimal there.
    const uint64_t sp10 = s / 10 * 10, tp10 = sp10 + 10;
    const bool upin = vbl + odd <= sp10 << 2;
    const bool wpin = (tp10 << 2) + odd <= vbr;
    if (upin != wpin) return digits_of(upin ? sp10 : tp10, k);
  }
  // Else the decimals within it have one length: the nearer of s and s + 1 that is within.
  const uint64_t t = s + 1;
  const bool uin = vbl + odd <= s << 2;
  const bool win = (t << 2) + odd <= vbr;
  if (uin != win) return digits_of(uin ? s : t, k);
  const auto away = static_cast<std::int64_t>(vb - ((s + t) << 1));
  return digits_of(away < 0 || (away == 0 && (s & 1) == 0) ? s : t, k);
}

}  // namespace

std::string shortest_double(double value, char decimal_mark) {
  const auto bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  const uint64_t fraction = bits & (kHiddenBit - 1);
  if (biased == 0 && fraction == 0) return negative ? "-0" : "0";
  const SignificantDigits d = biased == 0 ? shortest(fraction, kLeastExponent)
                                          : shortest(fraction | kHiddenBit, biased - 1075);
  return decimal_layout(negative, d, decimal_mark);
}

}  // namespace console
