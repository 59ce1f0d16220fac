#pragma once
// The spread of the extrapolation methods: the same result under the six combinations that
// hydrometry weighs against each other, and the standard uncertainty of that spread taken as a
// rectangular distribution.

#include <array>
#include <span>

#include "calc/zones/zone_options.h"

namespace calc::zones {

struct Combination {
  Methods methods;
  bool fitted = false;  // the fitted exponent; else 1/6
};

// power/power, constant/no-slip and 3-point/no-slip, each with m = 1/6 and with the fitted m.
inline constexpr std::array<Combination, 6> kSpreadCombinations = {{
    {{Top::kPower, Bottom::kPower}, false},
    {{Top::kConstant, Bottom::kNoSlip}, false},
    {{Top::kThreePoint, Bottom::kNoSlip}, false},
    {{Top::kPower, Bottom::kPower}, true},
    {{Top::kConstant, Bottom::kNoSlip}, true},
    {{Top::kThreePoint, Bottom::kNoSlip}, true},
}};

// (largest - smallest) / (2 sqrt 3) of the values: the standard deviation of a rectangular
// distribution over their range. 0 for none.
double rectangular_uncertainty(std::span<const double> values);

}  // namespace calc::zones
