/*
 * Turns one profile's zone integrals into the mean velocity, ALFA, BETA and Q, then repeats the
 * laws and integrals for the spread's combinations on the same ZoneProfile. The chosen combination
 * must succeed before the spread is tried, while a failure within the spread costs only the
 * spread. Notes gather inside the profile along the way, so they are read after the last
 * combination.
 */
#include "calc/zones/extrapolation.h"

#include <array>
#include <cmath>

#include "calc/zones/method_spread.h"

namespace calc::zones {

namespace {

// Below this share of the largest measured speed the mean velocity is taken as zero: ALFA and
// BETA would then be a ratio of rounding errors.
constexpr double kLeastMeanShare = 1e-9;

}  // namespace

Failure coefficients_of(const ZoneIntegrals& integrals, double area, double largest_speed,
                        Coefficients& out) {
  Coefficients c;
  c.Q = integrals.whole(1);
  c.VM = c.Q / area;
  if (!std::isfinite(c.VM)) return {Reason::kOutOfRange};
  // With every velocity zero the first test passes as 0 >= 0, so VM == 0 is tested by itself.
  if (!(std::fabs(c.VM) >= kLeastMeanShare * largest_speed) || c.VM == 0)
    return {Reason::kZeroMeanVelocity};
  const double vm2 = c.VM * c.VM;
  c.ALFA = integrals.whole(3) / (vm2 * c.VM * area);
  c.BETA = integrals.whole(2) / (vm2 * area);
  // A VM so small that its square or cube underflows to zero makes a ratio infinite or NaN, which
  // ends here just as an overflow does.
  if (!std::isfinite(c.Q) || !std::isfinite(c.ALFA) || !std::isfinite(c.BETA))
    return {Reason::kOutOfRange};
  out = c;
  return {};
}

Extrapolation extrapolate(std::span<const Point> points, Channel channel, Methods methods,
                          Exponent exponent) {
  Extrapolation result;
  ZoneProfile profile(points, channel);
  if (profile.failure()) {
    result.failure = profile.failure();
    return result;
  }
  // Fitted even when a fixed exponent was chosen: three of the six combinations need it.
  const double fitted = profile.fitted_exponent();
  result.exponent = exponent.fit ? fitted : exponent.value;
  result.laws = profile.laws(methods, result.exponent);
  result.integrals = profile.integrals(result.laws);
  result.failure =
      coefficients_of(result.integrals, profile.area(), profile.largest_speed(), result.full);
  if (result.failure) {
    result.full = {};
    return result;
  }

  std::array<double, kSpreadCombinations.size()> VM{}, ALFA{}, BETA{};
  bool known = true;
  for (std::size_t i = 0; i < kSpreadCombinations.size(); ++i) {
    const Combination& combination = kSpreadCombinations[i];
    const double m = combination.fitted ? fitted : kDefaultExponent;
    Coefficients c;
    // After the first failure the short circuit skips the remaining combinations, along with any
    // notes they would have added; the zeros then left in the arrays are not used.
    known = known && !coefficients_of(profile.integrals(profile.laws(combination.methods, m)),
                                      profile.area(), profile.largest_speed(), c);
    VM[i] = c.VM;
    ALFA[i] = c.ALFA;
    BETA[i] = c.BETA;
  }
  result.notes = profile.notes();
  if (known) {
    result.spread = Spread{rectangular_uncertainty(VM), rectangular_uncertainty(ALFA),
                           rectangular_uncertainty(BETA)};
  } else {
    result.notes = result.notes | Note::kSpreadUnknown;
  }
  return result;
}

}  // namespace calc::zones
