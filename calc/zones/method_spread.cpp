/*
 * Finds the least and the greatest value in one pass and scales their range: 1, 2 and 4 give 3 *
 * 0.2887 = 0.866.
 */
#include "calc/zones/method_spread.h"

namespace calc::zones {

double rectangular_uncertainty(std::span<const double> values) {
  if (values.empty()) return 0;
  constexpr double kHalfOverRoot3 = 0x1.279a74590331cp-2;  // 1 / (2 sqrt 3)
  double least = values[0], most = values[0];
  for (const double v : values) {
    least = v < least ? v : least;
    most = v > most ? v : most;
  }
  return (most - least) * kHalfOverRoot3;
}

}  // namespace calc::zones
