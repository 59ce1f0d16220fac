#include "console/number_convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace console {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "decimal scaling needs the 80-bit extended format with a 64-bit significand");

constexpr std::int64_t kLowestPower = -346;
constexpr std::int64_t kHighestPower = 314;

// Any power p in -346..314 is 16k + r with r in 0..15, and the significand is multiplied by
// 10^r and then by 10^(16k): two stored powers, two roundings at most. 10^0..10^15 are exact in
// the extended format (5^15 < 2^64). The 10^(16k), k = -22..19, are the compiler's correctly
// rounded (nearest even) extended values of the exact decimal powers, each checked against
// exact integer arithmetic when the table was made; only 10^0 and 10^16 of them are exact.
// Multiplying by 10^(16k) for negative k, rather than dividing, keeps the method one of
// products only.
constexpr std::array<long double, 16> kSmallPowers = {
    1e0L, 1e1L, 1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
    1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
};
constexpr int kLowestBlock = -22;
constexpr std::array<long double, 42> kBlockPowers = {
    1e-352L, 1e-336L, 1e-320L, 1e-304L, 1e-288L, 1e-272L, 1e-256L, 1e-240L, 1e-224L,
    1e-208L, 1e-192L, 1e-176L, 1e-160L, 1e-144L, 1e-128L, 1e-112L, 1e-96L,  1e-80L,
    1e-64L,  1e-48L,  1e-32L,  1e-16L,  1e0L,    1e16L,   1e32L,   1e48L,   1e64L,
    1e80L,   1e96L,   1e112L,  1e128L,  1e144L,  1e160L,  1e176L,  1e192L,  1e208L,
    1e224L,  1e240L,  1e256L,  1e272L,  1e288L,  1e304L,
};
static_assert(kLowestBlock * 16 <= kLowestPower &&
              (kLowestBlock + static_cast<int>(kBlockPowers.size()) - 1) * 16 + 15 >=
                  kHighestPower);

// A double at or beyond this rounds to 2^128 as a single: it is the point halfway between the
// largest finite single, 2^128 - 2^104, and 2^128, and the tie goes to 2^128 (the even one).
constexpr double kSingleOverflow = 0x1.ffffffp127;

}  // namespace

std::optional<double> decimal_to_double(bool negative, std::uint64_t significand,
                                        std::int64_t power) {
  if (significand == 0) return 0.0;
  const int p = static_cast<int>(std::clamp(power, kLowestPower, kHighestPower));
  const int block = p >= 0 ? p / 16 : -((15 - p) / 16);
  const int rest = p - 16 * block;
  long double x = static_cast<long double>(significand);
  x *= kSmallPowers[static_cast<std::size_t>(rest)];
  x *= kBlockPowers[static_cast<std::size_t>(block - kLowestBlock)];
  if (x >= static_cast<long double>(std::numeric_limits<double>::max())) return std::nullopt;
  const double d = static_cast<double>(x);
  return negative ? -d : d;
}

std::optional<float> double_to_single(double value) {
  // Checked before narrowing, so that no overflow is ever raised by the hardware.
  if (std::fabs(value) >= kSingleOverflow) return std::nullopt;
  const float f = static_cast<float>(value);
  return f == 0.0f ? 0.0f : f;
}

}  // namespace console
