#include "console/arith/arithmetic.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "console/arith/power.h"
#include "console/errors.h"
#include "tests/support/real_support.h"

namespace console {
namespace {

// The error a call ends the run with, or nothing when it returns.
template <typename Call>
std::optional<std::uint16_t> error_of(Call call) {
  try {
    call();
  } catch (const ProgramEnding& e) {
    return e.error_code;
  }
  return std::nullopt;
}

constexpr std::optional<std::uint16_t> kNoError = std::nullopt;

using Wide = unsigned __int128;

TEST(ToIndex, RoundsTiesToEvenWithinTheSixteenBitRange) {
  struct Case {
    Value x;
    std::int16_t index;
    std::optional<std::uint16_t> error;
  } cases[] = {
      {2.5L, 2, kNoError},  // ties go to the even neighbour, in both directions
      {3.5L, 4, kNoError},           {-2.5L, -2, kNoError},    {-0.4L, 0, kNoError},
      {-0.5L, 0, kNoError},          {2.6L, 3, kNoError},      {32767.4L, 32767, kNoError},
      {32767.5L, 0, kErrOverflow},    // the tie goes to 32768, one past the range
      {-32768.5L, -32768, kNoError},  // the tie goes to the even -32768
      {-32769.0L, 0, kErrOverflow},  {1e30L, 0, kErrOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    std::int16_t index = 0;
    EXPECT_EQ(error_of([&] { index = to_index(c.x); }), c.error);
    if (!c.error) {
      EXPECT_EQ(index, c.index);
    }
  }
}

// The index read from the bits of a whole subscript and the index by rounding agree on every
// value, in result and in error: every whole value of the range and its halves and neighbours,
// both zeros, the encodings no operation makes, and every magnitude from the denormals up.
TEST(ToIndex, BitsOfAWholeSubscriptGiveTheRoundedIndex) {
  std::vector<Real> subscripts = {
      Real{},
      -Real{},
      Real::from_bits(0, 1),                        // the smallest denormal
      Real::from_bits(0x8000, 0x4000000000000000),  // a negative denormal
      Real::from_bits(0, Real::kLeadingBit),        // a pseudo-denormal: the smallest normal
      Real::from_bits(Real::kBias + 3, Real::kLeadingBit >> 3),  // an unnormal of whole bits
      Real::from_bits(Real::kBias, 0),                           // an unnormal of zero bits
      std::numeric_limits<Real>::infinity(),
      -std::numeric_limits<Real>::infinity(),
      Real::from_bits(0xFFFF, 0xC000000000000000),  // the default not-a-number
      Real::from_bits(0x7FFF, 0x8000000000000001),  // a signalling not-a-number
      Real::from_bits(0x7FFF, 0x4000000000000000),  // a pseudo-not-a-number
  };
  for (int e = -16382; e <= 16383; e += 7) {
    for (Real x : {two_to(e), next_toward_zero(two_to(e)), -(two_to(e) + two_to(e - 63))})
      subscripts.push_back(x);
  }
  const Real half = Real(1) / Real(2);
  for (int k = -32770; k <= 32770; ++k) {
    const Real whole = Real(k);
    subscripts.push_back(whole);
    subscripts.push_back(whole + half);
    if (k != 0) {
      subscripts.push_back(next_toward_zero(whole));
      // One unit away from zero: the low bits of a whole number of 16 bits are clear.
      subscripts.push_back(Real::from_bits(whole.sign_exponent(), whole.significand() + 1));
    }
  }
  for (const Real x : subscripts) {
    SCOPED_TRACE(::testing::PrintToString(x));
    std::int16_t fast = 0, rounded = 0;
    const auto fast_error = error_of([&] { fast = to_index(x); });
    const auto rounded_error = error_of([&] { rounded = rounded_index(x); });
    ASSERT_EQ(fast_error, rounded_error);
    ASSERT_EQ(fast, rounded);
  }
}

TEST(CompareReals, ComparesExactly) {
  struct Case {
    Value counter;
    Value limit;
    Order order;
  } cases[] = {
      {3, 3, Order::kEqual},  // the pass where the counter reaches the limit still runs
      {3, 2.5L, Order::kGreater},
      {2, 2.5L, Order::kLess},
      {-0.0L, 0, Order::kEqual},
      // Singles one unit apart in the last place stay apart.
      {1, std::nextafter(1.0f, 2.0f), Order::kLess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.counter));
    EXPECT_EQ(compare_reals(c.counter, c.limit), c.order);
  }
}

TEST(Assign, RoundsOnceToNearestEvenAndFaultsFromTwoToThe128) {
  const float kMax = std::numeric_limits<float>::max();  // (2 - 2^-23) * 2^127
  // Halfway between the largest single and 2^128: the largest single's last bit is odd, so the
  // tie goes up to 2^128.
  const Real halfway = (2 - two_to(-24)) * two_to(127);
  const float kDenormMin = std::numeric_limits<float>::denorm_min();  // 2^-149
  struct Case {
    Value x;
    float stored;
    std::optional<std::uint16_t> error;
  } cases[] = {
      {kMax, kMax, kNoError},
      {next_toward_zero(halfway), kMax, kNoError},
      {halfway, 0, kErrOverflow},
      {-next_toward_zero(halfway), -kMax, kNoError},
      {-halfway, 0, kErrOverflow},
      {1e40L, 0, kErrOverflow},
      {std::numeric_limits<Real>::infinity(), 0, kErrOverflow},
      // 1 + 2^-24 is the tie between 1 and 1 + 2^-23: it goes to the even 1. A bit past it, up.
      {1 + two_to(-24), 1.0f, kNoError},
      // One rounding only: rounded first to a double this would become the tie, and then 1.
      {1 + two_to(-24) + two_to(-63), std::nextafter(1.0f, 2.0f), kNoError},
      // Below 2^-126 the result is denormal, rounded at 2^-149.
      {two_to(-149), kDenormMin, kNoError},
      {3 * two_to(-150), 2 * kDenormMin, kNoError},  // 1.5 units: the tie goes to the even 2
      {two_to(-150), 0.0f, kNoError},                // half a unit: the tie goes to the even 0
      {two_to(-150) + two_to(-200), kDenormMin, kNoError},
      // Just above the tie between the largest denormal and 2^-126: rounds up to a normal.
      {(1 - two_to(-25)) * two_to(-126), std::numeric_limits<float>::min(), kNoError},
      {1e-50L, 0.0f, kNoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    float stored = 0;
    EXPECT_EQ(error_of([&] { stored = assign(c.x); }), c.error);
    if (!c.error) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(c.stored));
    }
  }
}

TEST(Divide, ChecksTheDivisorBeforeDividing) {
  struct Case {
    Value a;
    Value b;
    std::optional<std::uint16_t> error;
  } cases[] = {
      {1, 0, kErrDivisionByZero},
      {-1, 0, kErrDivisionByZero},
      {1, -0.0L, kErrDivisionByZero},
      {0, 0, kErrOverflow},  // both faults at once: the invalid operation decides
      {-0.0L, 0, kErrOverflow},
      {0, 5, kNoError},
      {1, two_to(-16000), kNoError},  // a tiny divisor is not zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.a));
    EXPECT_EQ(error_of([&] { divide(c.a, c.b); }), c.error);
  }
  // 7 / 3 at 64 bits: 7 * 2^62 / 3 leaves remainder 1 (2^62 = 1 mod 3), so the quotient's 64-bit
  // significand (7/3 lies in [2, 4)) is floor(7 * 2^62 / 3): a third of a unit rounds down.
  const auto significand = static_cast<std::uint64_t>((Wide{7} << 62) / 3);
  EXPECT_EQ(divide(7, 3), scale(Real(significand), -62));
}

TEST(Power, OperandTableDecidesBeforeTheMainMethod) {
  struct Case {
    Value x;
    Value y;
    Value result;
    std::optional<std::uint16_t> error;
  } cases[] = {
      {5, 0, 1, kNoError},
      {-5, 0, 1, kNoError},
      {0, 0, 1, kNoError},
      {0, 2, 0, kNoError},
      {0, 3, 0, kNoError},
      {0, 0.5L, 0, kNoError},
      {0, -1, 0, kErrIllegalFunctionCall},
      {-2, 0.5L, 0, kErrIllegalFunctionCall},
      {-2, two_to(64), 0, kErrIllegalFunctionCall},
      {-2, -two_to(64), 0, kErrIllegalFunctionCall},
      // The largest whole number below 2^64 is odd, and 1 to any power is exactly 1.
      {-1, two_to(64) - 1, -1, kNoError},
      {-1, two_to(63), 1, kNoError},
      {-1, -3, -1, kNoError},
      // log2 2 = 1, so t = y exactly, f = 0 and only the scaling remains: these are exact.
      {-2, 2, 4, kNoError},
      {-2, 3, -8, kNoError},
      {-2, -1, -0.5L, kNoError},
      {2, 10, 1024, kNoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    SCOPED_TRACE(static_cast<double>(c.y));
    Real result = 0;
    EXPECT_EQ(error_of([&] { result = power(c.x, c.y); }), c.error);
    if (!c.error) {
      EXPECT_EQ(result, Real(c.result));
    }
  }
}

TEST(Power, WholePowersOfSinglesAssignAsTheirProducts) {
  EXPECT_EQ(assign(power(-2, 2)), 4.0f);
  EXPECT_EQ(assign(power(-2, 3)), -8.0f);
  EXPECT_EQ(assign(power(-1.5, 3)), -3.375f);
  // sqrt 2 as the correctly rounded extended value; n = 0 and f = 0.5, so the result carries only
  // the errors of 2^f - 1 and of one addition.
  EXPECT_NEAR(static_cast<double>((power(2, 0.5) - from_host(std::sqrt(2.0L))) / two_to(-63)), 0,
              2);
}

// A base of 1 gives t = 0 for every exponent, and powers of two give a whole t, so f = 0 and only
// the scaling rounds: exact down to the smallest denormal, and half of it is the tie that goes
// to the even zero.
TEST(Power, BaseOneAndPowersOfTwoIntoTheDenormals) {
  const Real kDenormMin = std::numeric_limits<Real>::denorm_min();  // 2^-16445
  struct Case {
    Value x;
    Value y;
    Value result;
  } cases[] = {
      {1, 0.5L, 1},
      {1, -1e30L, 1},
      {1, two_to(-70), 1},
      {two_to(-16400), 0.5L, two_to(-8200)},
      {2, -16400, two_to(-16400)},
      {0.5L, 16440, two_to(-16440)},
      {2, -16445, kDenormMin},
      {2, -16446, 0},  // half the smallest denormal: the tie goes to the even zero
      {0.5L, -16383, two_to(16383)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Real(c.x)) + " ^ " + ::testing::PrintToString(Real(c.y)));
    const Real result = power(c.x, c.y);
    EXPECT_EQ(result.sign_exponent(), Real(c.result).sign_exponent());
    EXPECT_EQ(result.significand(), Real(c.result).significand());
  }
}

// y log2 x keeps the logarithm of its last base. Bases that differ in one bit of the exponent or
// of the significand, denormals and pseudo-denormals, taken in turn, alternating and repeated, give
// what each gives taken first after another base.
TEST(Power, LogarithmOfTheLastBaseGivesTheSameBits) {
  std::mt19937_64 random(21);
  std::vector<Real> bases = {1,
                             2,
                             Real(0.5),
                             3,
                             6,
                             Real::from_bits(Real::kBias, Real::kLeadingBit | 1),
                             Real::from_bits(0, 1),
                             Real::from_bits(0, Real::kLeadingBit),  // a pseudo-denormal
                             Real::from_bits(1, Real::kLeadingBit),  // the same value, normal
                             std::numeric_limits<Real>::max()};
  for (int k = 0; k < 300; ++k) {
    const Real x = Real::from_bits(static_cast<std::uint16_t>(Real::kBias - 20 + random() % 40),
                                   random() | Real::kLeadingBit);
    bases.push_back(x);
    bases.push_back(scale(x, 1));
    bases.push_back(Real::from_bits(x.sign_exponent(), x.significand() ^ 1));
  }
  const Real exponents[] = {2, 3, -1, Real(0.5), Real(1) / Real(3)};
  const Real other = 7;
  // Each base's results taken first after another base, for each exponent.
  std::vector<std::array<Real, std::size(exponents)>> fresh(bases.size());
  for (std::size_t i = 0; i < bases.size(); ++i) {
    for (std::size_t e = 0; e < std::size(exponents); ++e) {
      y_log2_x(other, 1);
      fresh[i][e] = y_log2_x(bases[i], exponents[e]);
    }
  }
  const auto expect_fresh = [&](std::size_t i, std::size_t e) {
    const Real r = y_log2_x(bases[i], exponents[e]);
    ASSERT_EQ(r.sign_exponent(), fresh[i][e].sign_exponent()) << i << " " << e;
    ASSERT_EQ(r.significand(), fresh[i][e].significand()) << i << " " << e;
  };
  for (std::size_t i = 1; i < bases.size(); ++i) {
    for (std::size_t e = 0; e < std::size(exponents); ++e) {
      const std::size_t f = (e + 1) % std::size(exponents);
      expect_fresh(i - 1, e);
      expect_fresh(i, e);
      expect_fresh(i - 1, f);
      expect_fresh(i, f);
      expect_fresh(i, e);
    }
  }
}

// The exact value significand * 2^exponent (in the normal range of singles) against the singles
// around it, with whole-number arithmetic only.
struct ExactRounding {
  float single;  // rounded to nearest, ties to even
  // How far the value lies from the nearest point halfway between two singles, in units of 2^-63
  // relative to its leading bit: units in the last place of an extended real.
  double distance_to_tie;
};

ExactRounding round_exactly(Wide significand, int exponent) {
  const auto high = static_cast<std::uint64_t>(significand >> 64);
  const int bits = high != 0 ? 128 - std::countl_zero(high)
                             : 64 - std::countl_zero(static_cast<std::uint64_t>(significand));
  const int drop = bits - 24;
  Wide kept = significand >> drop;
  const Wide rest = significand & ((Wide{1} << drop) - 1);
  const Wide half = Wide{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  const Wide gap = rest > half ? rest - half : half - rest;
  return {std::ldexp(static_cast<float>(kept), exponent + drop),
          std::ldexp(static_cast<double>(gap), 64 - bits)};
}

TEST(Power, SquaresAndCubesOfRandomSinglesRoundLikeTheExactProducts) {
  std::mt19937 generator(20240611);
  int checked = 0;
  for (int i = 0; i < 400; ++i) {
    const std::uint32_t bits = generator();
    const std::uint32_t significand = (bits & 0x7FFFFF) | 0x800000;
    // |v| from 2^-20 to 2^20, so v^3 stays within the normal singles.
    const int exponent = static_cast<int>(generator() % 41) - 20 - 23;
    const bool negative = (bits >> 31) != 0;
    const float v =
        (negative ? -1.0f : 1.0f) * std::ldexp(static_cast<float>(significand), exponent);
    SCOPED_TRACE(v);
    for (int y : {2, 3}) {
      SCOPED_TRACE(y);
      Wide exact = significand;
      for (int k = 1; k < y; ++k) {
        exact *= significand;
      }
      const ExactRounding oracle = round_exactly(exact, exponent * y);
      // The error of power grows with t = y * log2|v|: fyl2x rounds t to 64 bits, and a unit in
      // the last place of t is |t| * 2^-63 relative to the result after 2^t. Three more units
      // come from f2xm1, the addition and the reciprocal.
      const double t = y * std::log2(std::fabs(static_cast<double>(v)));
      const double margin = 4 + 2 * std::fabs(t);
      if (oracle.distance_to_tie <= margin) continue;
      const float expected = negative && y == 3 ? -oracle.single : oracle.single;
      EXPECT_EQ(assign(power(v, y)), expected);
      ++checked;
    }
  }
  EXPECT_GT(checked, 700);  // the margin leaves out only the rare products next to a tie
}

TEST(Power, ExponentsPastTheScaleLimit) {
  const Real kInfinity = std::numeric_limits<Real>::infinity();
  struct Case {
    Value x;
    Value y;
    Value result;
    std::optional<std::uint16_t> error;
  } cases[] = {
      // log2 2 = 1, so t = y exactly.
      {2, 32767.5L, 0, kErrOverflow},
      {2, 40000, 0, kErrOverflow},
      {2, -32767.5L, 0, kNoError},
      {0.5L, 40000, 0, kNoError},   // t = -40000
      {1e-30L, 2000, 0, kNoError},  // t is about -2000 * 99.7
      {1e30L, 2000, 0, kErrOverflow},
      // t = -32769 is past the limit: +0 at once, the odd exponent does not negate it.
      {-2, -32769, 0, kNoError},
      // t = -32767 is inside: 2^-32767 underflows to zero in the scaling, then takes the sign.
      {-2, -32767, -0.0L, kNoError},
      // Inside the limit a result past the extended range is infinite without a fault; the
      // assignment is where it faults.
      {2, 32767, kInfinity, kNoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    SCOPED_TRACE(static_cast<double>(c.y));
    Real result = 1;
    EXPECT_EQ(error_of([&] { result = power(c.x, c.y); }), c.error);
    if (c.error) continue;
    EXPECT_EQ(result, Real(c.result));
    EXPECT_EQ(result.sign(), Real(c.result).sign());
  }
  EXPECT_EQ(error_of([] { assign(power(2, 32767)); }), kErrOverflow);
}

// power works in integer arithmetic: the host's rounding mode does not change its result, and it
// raises none of the host's floating-point flags.
TEST(Power, IndependentOfTheHostFloatingPointSettings) {
  const Real root3 = power(3, 0.5);
  std::feclearexcept(FE_ALL_EXCEPT);
  ASSERT_EQ(std::fesetround(FE_TOWARDZERO), 0);
  const Real elsewhere = power(3, 0.5);
  const Real cube = power(1.1f, 3);
  const int flags = std::fetestexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(elsewhere, root3);
  EXPECT_EQ(cube, power(1.1f, 3));
  EXPECT_EQ(flags, 0);
}

#if defined(__x86_64__)
// The x87 status word's six sticky exception flags; bit 5 is the inexact result.
constexpr std::uint16_t kExceptionFlags = 0x3F;
constexpr std::uint16_t kInexact = 0x20;

std::uint16_t x87_status() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status)::"memory");
  return status;
}

std::uint16_t x87_control() {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control)::"memory");
  return control;
}

void set_x87_control(std::uint16_t control) {
  asm volatile("fldcw %0" ::"m"(control) : "memory");
}

void clear_x87_flags() {
  asm volatile("fnclex" ::: "memory");
}

TEST(Power, GivesBackTheCallersSettingsAndFlags) {
  const std::uint16_t settings = x87_control();

  // 3^0.5 is inexact inside power; none of that may remain, also on the way out through an error.
  clear_x87_flags();
  const Real root3 = power(3, 0.5);
  EXPECT_EQ(x87_status() & kExceptionFlags, 0);
  EXPECT_EQ(error_of([] { power(3, 30000); }), kErrOverflow);  // t = 30000 * log2 3, inexact
  EXPECT_EQ(x87_status() & kExceptionFlags, 0);
  EXPECT_EQ(x87_control(), settings);

  // A flag the caller had raised stays raised.
  volatile long double one = 1;
  volatile long double third = one / 3;
  (void)third;
  ASSERT_EQ(x87_status() & kExceptionFlags, kInexact);
  power(3, 0.5);
  EXPECT_EQ(x87_status() & kExceptionFlags, kInexact);
  clear_x87_flags();

  // Under a caller's 53-bit precision and rounding toward zero (precision control 10, rounding
  // control 11) power still computes with its own settings, and leaves the caller's in place.
  constexpr std::uint16_t kOtherSettings = 0x0E7F;
  set_x87_control(kOtherSettings);
  const Real root3_elsewhere = power(3, 0.5);
  const std::uint16_t after = x87_control();
  set_x87_control(settings);
  EXPECT_EQ(after, kOtherSettings);
  EXPECT_EQ(root3_elsewhere, root3);
}

#endif

}  // namespace
}  // namespace console
