#pragma once
// Arithmetic: stored numbers are singles (float); every value inside an expression is an
// extended real (console/arith/real.h: 64-bit significand, 15-bit exponent, round to nearest even),
// computed the same on every machine. Expressions are written with Real operands in the order
// and grouping of the calculation; the services below are where rounding to a single and the
// faults happen.

#include <bit>
#include <cstdint>

#include "console/arith/real.h"

namespace console {

// Whether two singles are the same stored number, bit for bit: -0 is not 0.
inline bool same_single(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Assignment: rounds to a single, to nearest even. A magnitude that rounds to 2^128 or more is
// error 6 "Overflow"; below the normal range the result is a subnormal single or zero.
float assign(Real x);
// a / b. A non-zero value divided by zero is error 11 "Division by zero"; 0 / 0 is an invalid
// operation, error 6 "Overflow".
Real divide(Real a, Real b);
// to_index by rounding, for any subscript.
std::int16_t rounded_index(Real x);

// Rounds to a whole number, ties to even; outside -32768..32767 it is error 6 "Overflow".
// A subscript is nearly always a whole number of few bits already, and then its bits give the
// index: a zero, or the leading bit at weight 0 to 14 and no bit set below weight 0.
inline std::int16_t to_index(Real x) {
  const int weight = x.biased_exponent() - Real::kBias;
  const std::uint64_t significand = x.significand();
  if (weight >= 0 && weight < 15 && (significand >> 63) != 0 &&
      (significand << (weight + 1)) == 0) {
    const auto magnitude = static_cast<std::int16_t>(significand >> (63 - weight));
    return x.sign() ? static_cast<std::int16_t>(-magnitude) : magnitude;
  }
  if (x.is_zero()) return 0;
  return rounded_index(x);
}

enum class Order { kLess, kEqual, kGreater };
// How the loop counter stands to the loop limit, compared exactly.
Order compare_reals(Real counter, Real limit);

// x to the power y: t = y * log2|x| as one operation, 2^f - 1 computed directly, scaled by 2^n.
// Errors: 0 to a negative power, or a negative base with a non-whole exponent, is error 5
// "Illegal function call"; a result beyond the extended range is error 6 "Overflow".
Real power(Real x, Real y);

}  // namespace console
