// power against the x87 unit and against an exact reference of the same method: t = y log2|x|
// and 2^|f| - 1 each correctly rounded to 64 bits (computed with MPFR at 320 bits), the other
// steps as written. The x87's fyl2x and f2xm1 are not specified to the last bit, so where they
// round otherwise than exactly, power must give the reference and not the x87's result.
// QUELB_POWER_CASES sets the number of cases of each kind and QUELB_POWER_SEED moves the seeds
// (make soak).
#if defined(__x86_64__) && defined(QUELB_HAVE_MPFR)

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>

#include "console/arith/arithmetic.h"
#include "tests/support/real_support.h"
#include "tests/support/x87_power.h"

namespace console {
namespace {

constexpr mpfr_prec_t kExact = 320;

class Mp {
 public:
  explicit Mp(mpfr_prec_t precision = kExact) { mpfr_init2(v_, precision); }
  ~Mp() { mpfr_clear(v_); }
  Mp(const Mp&) = delete;
  Mp& operator=(const Mp&) = delete;
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

void set(Mp& out, Real x) {
  mpfr_set_uj(out.get(), x.significand(), MPFR_RNDN);
  const int biased = x.biased_exponent();
  mpfr_mul_2si(out.get(), out.get(), (biased == 0 ? 1 : biased) - Real::kBias - 63, MPFR_RNDN);
  if (x.sign()) mpfr_neg(out.get(), out.get(), MPFR_RNDN);
}

// Rounded once to 64 bits (the values here stay in the normal range).
Real rounded(Mp& exact) {
  if (mpfr_zero_p(exact.get())) return Real{};
  Mp r(64);
  mpfr_set(r.get(), exact.get(), MPFR_RNDN);
  mpz_t z;
  mpz_init(z);
  const mpfr_exp_t e = mpfr_get_z_2exp(z, r.get());
  const bool negative = mpz_sgn(z) < 0;
  mpz_abs(z, z);
  const Real v = scale(Real(static_cast<std::uint64_t>(mpz_get_ui(z))), static_cast<int>(e));
  mpz_clear(z);
  return negative ? -v : v;
}

struct Reference {
  Real t, two_f_1, result;
};

// The method with both transcendental steps correctly rounded; only |t| < 32767.5 comes here.
Reference reference(Real x, Real y) {
  Mp mx, my, exact;
  set(mx, x.magnitude());
  set(my, y);
  mpfr_log2(exact.get(), mx.get(), MPFR_RNDN);
  mpfr_mul(exact.get(), exact.get(), my.get(), MPFR_RNDN);
  Reference r{};
  r.t = rounded(exact);
  const Real n = round_to_whole(r.t);
  const Real f = r.t - n;
  Mp mf;
  set(mf, f.magnitude());
  mpfr_exp2(exact.get(), mf.get(), MPFR_RNDN);
  mpfr_sub_ui(exact.get(), exact.get(), 1, MPFR_RNDN);
  r.two_f_1 = rounded(exact);
  Real p = Real(1) + r.two_f_1;
  if (f < 0) p = Real(1) / p;
  if (!n.is_zero()) p = scale(p, static_cast<int>(whole_part(n)));
  const bool odd = x < 0 && round_to_whole(scale(y, -1)) != scale(y, -1);
  r.result = odd ? -p : p;
  return r;
}

bool same(Real a, Real b) {
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

struct Tally {
  int checked = 0;
  int t_off = 0;  // cases where fyl2x did not round correctly
  int e_off = 0;  // and f2xm1
};

void check(Real x, Real y, Tally& tally) {
  const Real mine = power(x, y);
  const Reference ref = reference(x, y);
  const x87::PowerSteps unit = x87::power(to_x87(x), to_x87(y));
  ++tally.checked;
  EXPECT_TRUE(same(mine, ref.result))
      << ::testing::PrintToString(x) << " ^ " << ::testing::PrintToString(y);
  const Real x87_result = from_x87(unit.result);
  const double t_off = ulps_apart(ref.t, from_x87(unit.t));
  const bool e_off = !same(from_x87(unit.two_f_1), ref.two_f_1);
  if (t_off == 0 && !e_off) {
    // Steps rounded alike: the rest of the method is exact or correctly rounded on both.
    EXPECT_TRUE(same(mine, x87_result))
        << ::testing::PrintToString(x) << " ^ " << ::testing::PrintToString(y);
    return;
  }
  tally.t_off += t_off != 0;
  tally.e_off += e_off;
  // A unit of 2^f - 1 moves the result by up to two units (one through 1 + e, one more through
  // the reciprocal, whose result lies below 1); a unit of t, which stands in the exponent, moves
  // it by up to 2 |t| ln 2 units. Beyond that the x87 would be wrong by more than its steps.
  const double t = std::fabs(static_cast<double>(ref.t));
  EXPECT_LE(ulps_apart(x87_result, mine), 2 + 1.4 * t * t_off)
      << ::testing::PrintToString(x) << " ^ " << ::testing::PrintToString(y);
}

int environment_number(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : otherwise;
}

int cases() {
  return environment_number("QUELB_POWER_CASES", 20000);
}
unsigned seed(unsigned otherwise) {
  return static_cast<unsigned>(environment_number("QUELB_POWER_SEED", 0)) + otherwise;
}

TEST(PowerReference, SquaresAndCubesOfEverySingle) {
  std::mt19937 random(seed(7));
  Tally tally;
  for (int i = 0; i < cases(); ++i) {
    // Every finite non-zero single, denormals included, of either sign.
    std::uint32_t bits = random() & 0xFF7FFFFFu;
    if ((bits & 0x7FFFFFFFu) == 0) bits |= 1;
    const float v = std::bit_cast<float>(bits);
    check(v, 2, tally);
    check(v, 3, tally);
  }
  std::cout << "squares and cubes: " << tally.checked << " checked, fyl2x off in " << tally.t_off
            << ", f2xm1 off in " << tally.e_off << "\n";
}

TEST(PowerReference, RandomExponents) {
  std::mt19937_64 random(seed(11));
  Tally tally;
  while (tally.checked < cases()) {
    const Real x = Real::from_bits(static_cast<std::uint16_t>(Real::kBias - 200 + random() % 400),
                                   random() | Real::kLeadingBit);
    // Exponents from tiny to large, with a quarter of them whole (negative bases allowed).
    const auto sign = static_cast<std::uint16_t>(random() & 0x8000);
    Real y = Real::from_bits(static_cast<std::uint16_t>(sign | (Real::kBias - 70 + random() % 79)),
                             random() | Real::kLeadingBit);
    const bool whole = random() % 4 == 0;
    if (whole) y = round_to_whole(y);
    if (y.is_zero()) continue;
    const Real base = whole && random() % 2 ? -x : x;
    const double t = static_cast<double>(y) * std::log2(static_cast<double>(x));
    if (!(std::fabs(t) < 32000)) continue;
    check(base, y, tally);
  }
  std::cout << "random exponents: " << tally.checked << " checked, fyl2x off in " << tally.t_off
            << ", f2xm1 off in " << tally.e_off << "\n";
}

}  // namespace
}  // namespace console

#endif
