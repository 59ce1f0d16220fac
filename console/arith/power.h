#pragma once
// The two steps of power that go beyond the four operations, each computed to about 120 bits
// in integer arithmetic and rounded once to 64 bits, to nearest even.

#include "console/arith/real.h"

namespace console {

// y * log2(x) for a finite x > 0 and a finite y, as one rounded operation. Exact when x is a
// power of two.
Real y_log2_x(Real x, Real y);

// 2^f - 1 for 0 <= f <= 1/2, computed directly (a small f keeps its full precision).
Real two_to_f_minus_1(Real f);

}  // namespace console
