#include "console/numbers/shortest_decimal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "console/arith/arithmetic.h"
#include "console/numbers/decimal_digits.h"
#include "console/numbers/decimal_layout.h"
#include "console/numbers/number_convert.h"

namespace console {

namespace {

using Digits = SignificantDigits;

// The digits as a whole number of `length` digits, filled up with zeros; length is at most 18.
std::uint64_t whole_number(const Digits& d, int length) {
  std::uint64_t n = 0;
  for (int i = 0; i < d.count; ++i)
    n = n * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
  for (int i = d.count; i < length; ++i)
    n *= 10;
  return n;
}

// Whether significand * 10^power reads back to `value` as the program's reading takes a typed
// decimal: rounded to a double, then to a single.
bool reads_back(bool negative, std::uint64_t significand, int power, float value) {
  const std::optional<double> wide = decimal_to_double(negative, significand, power);
  if (!wide) return false;
  const std::optional<float> single = double_to_single(*wide);
  return single && same_single(*single, value);
}

// Whether the digits, as a whole number times a power of ten, read back to `value`. Reading
// their layout takes 18 digits and can round otherwise (reads_back_as_typed), so this guides
// the search that the text is then checked against.
bool digits_read_back(bool negative, const Digits& d, float value) {
  return reads_back(negative, whole_number(d, d.count), d.point - d.count, value);
}

// The same question answered in the machine's double arithmetic, for digits whose whole number
// and power of ten a double holds exactly: one correctly rounded product or quotient, then the
// single. It can differ from the program's reading only where that rounds twice, so it only
// guides the search; every answer given is checked with digits_read_back.
bool digits_read_back_roughly(bool negative, const Digits& d, float value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const int power = d.point - d.count;
  if (power < -22 || power > 22 || std::fabs(value) < 1e-30f || std::fabs(value) > 1e30f)
    return digits_read_back(negative, d, value);
  const std::uint64_t significand = whole_number(d, d.count);
  const double magnitude = power >= 0 ? static_cast<double>(significand) * kPowers[power]
                                      : static_cast<double>(significand) / kPowers[-power];
  const auto single = static_cast<float>(negative ? -magnitude : magnitude);
  return same_single(single, value);
}

// Whether the layout of the digits, read as a typed answer, is `value` again. The reading takes
// the first 18 significant digits filled up with zeros, so it scales other powers of ten than
// digits_read_back does and can round otherwise; this is the reading itself, without the text.
bool reads_back_as_typed(bool negative, const Digits& d, float value) {
  constexpr int kTyped = 18;
  return reads_back(negative, whole_number(d, kTyped), d.point - kTyped, value);
}

// The k-digit decimals just below and just above |value|, from its exact digits.
void neighbours(const Digits& exact, int k, Digits& below, Digits& above) {
  below = {};
  below.point = exact.point;
  below.count = k;
  std::memcpy(below.digits, exact.digits, static_cast<std::size_t>(k));
  above = below;
  int at = k - 1;
  while (at >= 0 && above.digits[at] == '9')
    above.digits[at--] = '0';
  if (at < 0) {
    above.digits[0] = '1';
    std::memset(above.digits + 1, '0', static_cast<std::size_t>(k - 1));
    ++above.point;
  } else {
    ++above.digits[at];
  }
  for (Digits* d : {&below, &above}) {
    while (d->count > 1 && d->digits[d->count - 1] == '0')
      --d->count;
  }
}

// Whether the k-digit decimal above is nearer to the value than the one below, judged by the
// digits after the k-th: more than half a unit of the k-th digit is nearer above; exactly half
// goes to the even digit.
bool above_is_nearer(const Digits& exact, int k, const Digits& below) {
  const char first = exact.digits[k];
  if (first != '5') return first > '5';
  for (int i = k + 1; i < exact.count; ++i)
    if (exact.digits[i] != '0') return true;
  const int last = below.count == k ? below.digits[k - 1] - '0' : 0;
  return last % 2 == 1;
}

}  // namespace

std::string shortest_decimal(float value, char decimal_mark) {
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const bool negative = std::signbit(value);
  // The shortest decimal that the program's reading takes back to the same single, found from
  // the single's own 16 significant digits: for each length the decimals just below and just
  // above it, the nearer one first when both read back. Nine digits always suffice.
  const DecimalDigits shown = decimal_digits(std::fabs(value));
  Digits exact;
  exact.count = shown.count;
  exact.point = shown.point;
  std::memcpy(exact.digits, shown.digits.data(), static_cast<std::size_t>(shown.count));
  // The decimals of k digits nearest the value, and which of them read back; at the single's
  // own digit count only the digits themselves. `both` looks at the one above even when the one
  // below reads back, to take the nearer of the two.
  struct Candidates {
    Digits low, high;
    bool low_reads = false, high_reads = false;
    bool any() const { return low_reads || high_reads; }
  };
  const auto candidates = [&](int k, bool both, bool rough) {
    Candidates c;
    if (k >= exact.count) {
      c.low = exact;
      c.low_reads = true;
      return c;
    }
    neighbours(exact, k, c.low, c.high);
    const auto reads = rough ? digits_read_back_roughly : digits_read_back;
    c.low_reads = reads(negative, c.low, value);
    if (c.low_reads && !both) return c;
    c.high_reads = reads(negative, c.high, value);
    if (c.low_reads && c.high_reads) {
      if (above_is_nearer(exact, k, c.low)) {
        c.low_reads = false;
      } else {
        c.high_reads = false;
      }
    }
    return c;
  };
  // A length that reads back stays one with more digits (the shorter decimal is among the
  // longer length's neighbours too), so the shortest is found by halving, guided by the rough
  // answer; nine digits are enough for every single. The length found is then settled with
  // the program's own reading: up while it does not read back, down while a shorter one does.
  int lo = 1, hi = std::min(exact.count, 9);
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (candidates(mid, false, true).any()) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  Candidates found = candidates(lo, true, false);
  while (!found.any())
    found = candidates(++lo, true, false);
  while (lo > 1) {
    const Candidates shorter = candidates(lo - 1, true, false);
    if (!shorter.any()) break;
    found = shorter;
    --lo;
  }
  // The text itself, read as a typed answer, is the stored value again.
  const Digits& chosen = found.low_reads ? found.low : found.high;
  std::string text =
      decimal_layout(negative, reads_back_as_typed(negative, chosen, value) ? chosen : exact, '.');
  if (decimal_mark != '.') {
    for (char& c : text)
      if (c == '.') c = decimal_mark;
  }
  return text;
}

}  // namespace console
