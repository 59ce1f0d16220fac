#pragma once
// The constants of log2 and 2^f - 1 (console/arith/power.cpp), each rounded to nearest at 128 bits.
// Made by console/arith/power_tables.py.

#include <cstdint>

namespace console::power_tables {

// A positive value (high * 2^64 + low) * 2^(exponent - 127); the leading bit of high is set.
struct FineConstant {
  std::uint64_t high;
  std::uint64_t low;
  std::int32_t exponent;
};

struct SignedFine {
  bool negative;
  FineConstant magnitude;
};

// The first reduction of log2 takes the index i = round((m - 1) * 2^7) in -38 .. 53 and the
// factor R1 = round(2^10 / (1 + i / 2^7)); the second i = round(z * 2^12) in -26 .. 26 and
// R2 = round(2^18 / (1 + i / 2^12)).
inline constexpr int kLogStep1Lowest = -38;
inline constexpr int kLogStep2Lowest = -26;
extern const std::int32_t kLogStep1Factor[92];
extern const std::int32_t kLogStep2Factor[53];
extern const SignedFine kLogStep1[92];  // -ln(R1 / 2^10)
extern const SignedFine kLogStep2[53];  // -ln(R2 / 2^18)
extern const SignedFine kLog1pCoefficients[11];
extern const FineConstant kExpm1Coefficients[10];
extern const FineConstant kExp2Step1[17];
extern const FineConstant kExp2Step2[32];
extern const FineConstant kInverseLn2;
extern const FineConstant kLn2;

}  // namespace console::power_tables
