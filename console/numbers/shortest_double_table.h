#pragma once
// The powers of ten the shortest double is found with (console/numbers/shortest_double.h): for
// k from kLeastK to kMostK, 10^-k as the 126-bit integer g = floor(10^-k 2^(125 - r)) + 1 with
// r = floor(log2(10^-k)), held as high 2^63 + low. Made by shortest_double_table.py.

#include <cstdint>

namespace console::shortest_double_table {

struct Power {
  std::uint64_t high;  // below 2^63
  std::uint64_t low;   // below 2^63
};

inline constexpr int kLeastK = -324;
inline constexpr int kMostK = 292;
extern const Power kPowers[kMostK - kLeastK + 1];

}  // namespace console::shortest_double_table
