#include "console/arith/arithmetic.h"

#include <cmath>
#include <cstdint>

#include "console/arith/power.h"
#include "console/errors.h"

namespace console {

namespace {

// From this magnitude on, t rounded to a whole number leaves the 16-bit range of the scale
// factor. Below it, a t past the extended range still overflows to infinity or underflows to zero
// without a fault; the assignment of such a value decides.
constexpr Real kExponentLimit = 32767.5;
// From 2^64 on every value is even, so the sign of a negative base is lost.
constexpr Real kTwoTo64 = 18446744073709551616.0;

// Whether a whole number below 2^64 in magnitude is odd.
bool is_odd(Real whole) {
  const int weight = whole.biased_exponent() - Real::kBias;  // of the leading bit
  if (whole.is_zero() || weight < 0 || weight > 63) return false;
  return ((whole.significand() >> (63 - weight)) & 1) != 0;
}

}  // namespace

float assign(Real x) {
  // One conversion: rounds once, to nearest even, and delivers a denormal or zero below the
  // normal range.
  const float stored = static_cast<float>(x);
  if (!std::isfinite(stored)) raise_error(kErrOverflow);
  return stored;
}

Real divide(Real a, Real b) {
  if (b == 0) {
    // 0 / 0 is also a division by zero, but the invalid operation decides.
    raise_error(a == 0 ? kErrOverflow : kErrDivisionByZero);
  }
  return a / b;
}

std::int16_t rounded_index(Real x) {
  const Real whole = round_to_whole(x);
  if (!(whole >= -32768 && whole <= 32767)) raise_error(kErrOverflow);
  return static_cast<std::int16_t>(whole_part(whole));
}

Order compare_reals(Real counter, Real limit) {
  if (counter < limit) return Order::kLess;
  if (counter == limit) return Order::kEqual;
  return Order::kGreater;
}

Real power(Real x, Real y) {
  if (y == 0) return 1;
  if (x == 0) {
    if (y < 0) raise_error(kErrIllegalFunctionCall);
    return 0;
  }
  bool negate = false;
  if (x < 0) {
    if (!(y.magnitude() < kTwoTo64) || round_to_whole(y) != y) raise_error(kErrIllegalFunctionCall);
    negate = is_odd(y);
  }
  // Every step below is exact or rounds once to 64 bits; none can fault.
  const Real t = y_log2_x(x.magnitude(), y);
  if (!(t.magnitude() < kExponentLimit)) {
    if (t > 0) raise_error(kErrOverflow);
    return 0;
  }
  const Real n = round_to_whole(t);
  const Real f = t - n;
  Real p = Real(1) + two_to_f_minus_1(f.magnitude());
  if (f < 0) p = Real(1) / p;
  if (!n.is_zero()) p = scale(p, static_cast<int>(whole_part(n)));
  if (negate) p = -p;
  return p;
}

}  // namespace console
