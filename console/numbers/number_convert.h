#pragma once
// From the digits of a typed number to its binary value: the 18-digit significand is scaled by
// a power of ten in extended precision, then rounded to a double and that double to a single.
// Going through the double is part of the result: a value that lies just off a point halfway
// between two singles can land on that point as a double and then round to the even single.

#include <cstdint>
#include <optional>

namespace console {

// significand * 10^power with the sign applied, rounded to nearest even double. The power is
// first limited to -346..+314 (for an 18-digit significand this is still far outside the
// single range at both ends). A magnitude not below the largest finite double gives nullopt.
std::optional<double> decimal_to_double(bool negative, std::uint64_t significand,
                                        std::int64_t power);

// Rounds to nearest even single. A result that would reach 2^128 in magnitude gives nullopt;
// below the normal range it is a subnormal or zero. Zero of either sign comes out as +0.
std::optional<float> double_to_single(double value);

}  // namespace console
