#pragma once
// Exact arithmetic for the models the tests hold beside the services: exact rationals, rounded
// to a given number of significant bits the way the hardware formats round.

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>

namespace exact {

// floor(log2 |q|) for q != 0.
inline long floor_log2(const mpq_class& q) {
  const mpz_class num = abs(q.get_num());
  const mpz_class& den = q.get_den();
  long e = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
           static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
  // Now 2^(e-1) < |q| < 2^(e+1); step down when |q| < 2^e.
  const bool below = e >= 0 ? num < (den << static_cast<mp_bitcnt_t>(e))
                            : (num << static_cast<mp_bitcnt_t>(-e)) < den;
  return below ? e - 1 : e;
}

// m * 2^e for a whole number m.
inline mpq_class scaled(const mpz_class& m, long e) {
  mpq_class q(m);
  if (e >= 0) {
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
  } else {
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
  }
  return q;
}

// q rounded to `bits` significant bits, to nearest with ties to even; no result has a unit in
// the last place below 2^lowest_unit (the subnormal range of a format).
inline mpq_class rounded(const mpq_class& q, int bits, long lowest_unit) {
  if (q == 0) return 0;
  const long unit = std::max(floor_log2(q) - bits + 1, lowest_unit);
  const mpq_class in_units = abs(q) / scaled(1, unit);
  mpz_class m = in_units.get_num() / in_units.get_den();
  const mpq_class rest = in_units - m;
  if (rest > mpq_class(1, 2) || (rest == mpq_class(1, 2) && mpz_odd_p(m.get_mpz_t()))) ++m;
  return scaled(q < 0 ? mpz_class(-m) : m, unit);
}

// The formats: the extended working value (64-bit significand, its exponent range), the double
// and the single.
inline mpq_class extended(const mpq_class& q) {
  return rounded(q, 64, -16445);
}
inline mpq_class to_double(const mpq_class& q) {
  return rounded(q, 53, -1074);
}
inline mpq_class to_single(const mpq_class& q) {
  return rounded(q, 24, -149);
}

// A value that a double holds exactly, as that double (or float).
inline double as_double(const mpq_class& q) {
  return q.get_d();
}

}  // namespace exact
