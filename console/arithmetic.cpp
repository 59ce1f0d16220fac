#include "console/arithmetic.h"

#include <cmath>
#include <cstdint>

#include "console/errors.h"

namespace console {

namespace {

// The x87 control word power runs under: every exception masked (bits 0-5), 64-bit significand
// (precision control 11), round to nearest (rounding control 00). frndint then rounds ties to
// even whatever rounding the caller had chosen.
constexpr std::uint16_t kPowerControlWord = 0x037F;

// Low byte of the x87 status word: the six sticky exception flags, stack fault and the summary bit.
constexpr unsigned kStatusFlagBits = 0x00FF;

// Everything of the caller's x87 state that power may disturb.
struct X87Settings {
  std::uint16_t control;
  std::uint16_t status;
};

// Notes the caller's settings and switches to power's own. The operand goes through the
// statement so that no instruction working on it can be scheduled before the flags are noted.
X87Settings enter_power_settings(Real& operand) {
  X87Settings caller;
  asm volatile(
      "fnstcw %1\n\t"
      "fnstsw %2\n\t"
      "fldcw %3"
      : "+t"(operand), "=m"(caller.control), "=m"(caller.status)
      : "m"(kPowerControlWord));
  return caller;
}

// Gives back the caller's control word and exception flags exactly as they were, so that nothing
// raised inside power remains. The environment is stored and reloaded in one statement: its tag
// word must describe the register stack as it is at that moment. The result goes through the
// statement so that every instruction computing it comes first.
void leave_power_settings(const X87Settings& caller, Real& result) {
  // The 28-byte environment of fnstenv: control word at offset 0, status word at offset 4.
  alignas(4) unsigned char environment[28];
  const unsigned caller_flags = caller.status & kStatusFlagBits;
  asm volatile(
      "fnstenv (%1)\n\t"
      "movw %w2, (%1)\n\t"
      "andw $0xFF00, 4(%1)\n\t"
      "orw %w3, 4(%1)\n\t"
      "fldenv (%1)"
      : "+t"(result)
      : "r"(environment), "r"(static_cast<unsigned>(caller.control)), "r"(caller_flags)
      : "memory", "cc");
}

// y * log2(x) as one instruction, for x > 0.
Real y_log2_x(Real x, Real y) {
  Real t;
  asm("fyl2x" : "=t"(t) : "0"(x), "u"(y) : "st(1)");
  return t;
}

// Rounds by the current rounding control, which power sets to nearest.
Real round_to_whole(Real t) {
  Real n;
  asm("frndint" : "=t"(n) : "0"(t));
  return n;
}

// 2^f - 1 computed directly, for |f| <= 1, so a small f keeps its full precision.
Real two_to_f_minus_1(Real f) {
  Real e;
  asm("f2xm1" : "=t"(e) : "0"(f));
  return e;
}

// p * 2^n for a whole n: only the exponent of p changes.
Real scale_by_power_of_two(Real p, Real n) {
  Real r;
  asm("fscale" : "=t"(r) : "0"(p), "u"(n));
  return r;
}

// From this magnitude on, t rounded to a whole number leaves the 16-bit range of the scale
// factor. Below it, a t past the extended range still overflows to infinity or underflows to zero
// without a fault; the assignment of such a value decides.
constexpr Real kExponentLimit = 32767.5L;
// From 2^64 on every value is even, so the sign of a negative base is lost.
constexpr Real kTwoTo64 = 18446744073709551616.0L;

}  // namespace

float assign(Real x) {
  // One conversion: the x87 store to a single rounds once, to nearest even, and delivers a
  // denormal or zero below the normal range.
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

std::int16_t to_index(Real x) {
  // The arithmetic settings round to nearest, so nearbyint breaks ties to even.
  const Real whole = std::nearbyint(x);
  if (!(whole >= -32768 && whole <= 32767)) raise_error(kErrOverflow);
  return static_cast<std::int16_t>(whole);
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
    if (std::fabs(y) >= kTwoTo64 || std::trunc(y) != y) raise_error(kErrIllegalFunctionCall);
    negate = (static_cast<std::uint64_t>(std::fabs(y)) & 1) != 0;
  }
  Real magnitude = std::fabs(x);

  const X87Settings caller = enter_power_settings(magnitude);
  Real t = y_log2_x(magnitude, y);
  if (std::fabs(t) >= kExponentLimit) {
    const bool overflows = t > 0;
    leave_power_settings(caller, t);
    if (overflows) raise_error(kErrOverflow);
    return 0;
  }
  const Real n = round_to_whole(t);
  const Real f = t - n;
  Real p = 1 + two_to_f_minus_1(std::fabs(f));
  if (f < 0) p = 1 / p;
  if (n != 0) p = scale_by_power_of_two(p, n);
  if (negate) p = -p;
  leave_power_settings(caller, p);
  return p;
}

}  // namespace console
