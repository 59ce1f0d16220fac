// exp and log of doubles in the program's own code, against the x87 unit's long double ones
// and at the ends of their range.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "calc/zones/elementary.h"

namespace calc::zones {
namespace {

using LD = long double;

// The difference is taken in long double, because rounding the reference to a double first would
// hide the fraction of a unit being measured. The unit is the step from the rounded reference up
// to the next double, 2^-52 for a reference of 1.
double ulps(double got, LD want) {
  const double w = static_cast<double>(want);
  const double unit = std::fabs(std::nextafter(w, INFINITY) - w);
  return static_cast<double>(fabsl(static_cast<LD>(got) - want)) / unit;
}

TEST(ZonesElementary, WithinTwoUnitsOfTheLastPlace) {
  std::mt19937_64 rng(26);
  std::uniform_real_distribution<double> wide(-740, 709), near(-1, 1), logs(-700, 700);
  double worst_exp = 0, worst_log = 0;
  for (int k = 0; k < 300000; ++k) {
    const double x = k % 2 ? wide(rng) : near(rng);
    worst_exp = std::max(worst_exp, ulps(exp_of(x), expl(x)));
    // Two of three arguments are spread evenly by logarithm; the third lies between 2/3 and 4/3,
    // where the logarithm passes through zero and a small absolute error is many units.
    const double y = k % 3 ? std::exp(logs(rng)) : 1 + near(rng) / 3;
    worst_log = std::max(worst_log, ulps(log_of(y), logl(y)));
  }
  EXPECT_LE(worst_exp, 2);
  EXPECT_LE(worst_log, 2);
}

TEST(ZonesElementary, EndsOfTheRange) {
  EXPECT_EQ(exp_of(0), 1);
  EXPECT_EQ(exp_of(710), INFINITY);
  EXPECT_EQ(exp_of(INFINITY), INFINITY);
  EXPECT_EQ(exp_of(-INFINITY), 0);
  // e^-746 is below half the least subnormal and rounds to zero; e^-745 still rounds up to that
  // subnormal.
  EXPECT_EQ(exp_of(-746), 0);
  EXPECT_GT(exp_of(-745), 0);  // a subnormal
  EXPECT_NEAR(exp_of(-720) / std::exp(-720.0), 1, 1e-6);
  EXPECT_NEAR(exp_of(709.7) / std::exp(709.7), 1, 1e-15);
  EXPECT_TRUE(std::isnan(exp_of(NAN)));
  EXPECT_EQ(log_of(1), 0);
  EXPECT_EQ(log_of(0), -INFINITY);
  EXPECT_EQ(log_of(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(log_of(-1)));
  EXPECT_TRUE(std::isnan(log_of(NAN)));
  EXPECT_NEAR(log_of(5e-324), std::log(5e-324), 1e-13);  // the least subnormal
  EXPECT_NEAR(log_of(1.7976931348623157e308), std::log(1.7976931348623157e308), 1e-12);
}

}  // namespace
}  // namespace calc::zones
