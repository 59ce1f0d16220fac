#pragma once
// A model of the integration in exact rationals: every operation on working values is computed
// exactly and rounded to a 64-bit significand, every assignment to a single, both to nearest
// with ties to even, in the order and grouping of the calculation. `power` is the service's own
// (its log/exp method is tested on its own), taken exactly as it returns.

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "calc/column.h"
#include "console/arith/arithmetic.h"
#include "console/errors.h"
#include "tests/support/exact_real.h"

namespace calc::integration_model {

struct Point {
  float v, y;
};

struct Input {
  float N, H, B, Z;
  std::vector<Point> points;
};

// The only lines that know the working format: a working value as an exact rational.
inline mpq_class rational_of(console::Real x) {
  // Significand times 2 to the unbiased exponent less 63; a denormal has the exponent of 1.
  const int biased = std::max(x.biased_exponent(), 1);
  const mpq_class magnitude = exact::scaled(mpz_class(static_cast<unsigned long>(x.significand())),
                                            biased - console::Real::kBias - 63);
  return x.sign() ? mpq_class(-magnitude) : magnitude;
}
inline mpq_class power_of(float x, int y) {
  return rational_of(console::power(console::Real(x), console::Real(y)));
}

// A value of the model: exact, with the sign a zero carries.
struct Value {
  mpq_class q;
  bool negative_zero = false;

  Value(float f) : q(static_cast<double>(f)), negative_zero(f == 0 && std::signbit(f)) {}
  Value(mpq_class x, bool zero_sign) : q(std::move(x)), negative_zero(q == 0 && zero_sign) {}
  bool negative() const { return q < 0 || negative_zero; }
};

// The error a step of the model ends the run with.
struct Fault {
  std::uint16_t code;
};

// One operation at working precision. Zero signs as the hardware gives them when rounding to
// nearest: a product or quotient takes the sign of its operands, an exact zero sum is -0 only
// when both operands are -0.
inline Value ext(const Value& a, char op, const Value& b) {
  switch (op) {
    case '+':
    case '-': {
      const bool b_negative = op == '-' ? !b.negative() : b.negative();
      const mpq_class sum = op == '-' ? mpq_class(a.q - b.q) : mpq_class(a.q + b.q);
      return Value(exact::extended(sum), a.negative() && b_negative);
    }
    case '*':
      return Value(exact::extended(a.q * b.q), a.negative() != b.negative());
    default:
      if (b.q == 0) throw Fault{a.q == 0 ? console::kErrOverflow : console::kErrDivisionByZero};
      return Value(exact::extended(a.q / b.q), a.negative() != b.negative());
  }
}

// Assignment: to a single, or the overflow fault.
inline float assign(const Value& x) {
  const mpq_class r = exact::to_single(x.q);
  if (abs(r) >= exact::scaled(1, 128)) throw Fault{console::kErrOverflow};
  if (r == 0) return x.negative() ? -0.0f : 0.0f;
  return static_cast<float>(exact::as_double(r));
}

// The model's own copy of every stored number, slots as in the Profile.
struct Model {
  using Slots = std::array<float, kSlots>;
  Slots V{}, Y{}, W1{}, W2{}, W3{}, DY{}, M1{}, Q1{}, Q2{}, Q3{}, S1{}, S2{}, S3{};
  float T = 0, A = 0, LIMIT = 0, VM = 0, ALFA = 0, BETA = 0;
  std::uint16_t error = 0;
};

// The calculation for whole N from 2 to 20, step by step.
inline void run_model(const Input& in, Model& m) {
  const int N = static_cast<int>(in.N);
  const Value H = in.H, B = in.B, Z = in.Z, two = 2.0f, half = 0.5f;
  for (int i = 1; i <= N; ++i) {
    m.V[i] = in.points[static_cast<std::size_t>(i - 1)].v;
    m.Y[i] = in.points[static_cast<std::size_t>(i - 1)].y;
    const Value width = ext(ext(ext(m.Y[i], '*', two), '*', Z), '+', B);
    m.W1[i] = assign(ext(m.V[i], '*', width));
    m.W2[i] = assign(ext(Value(power_of(m.V[i], 2), false), '*', width));
    m.W3[i] = assign(ext(Value(power_of(m.V[i], 3), false), '*', width));
  }
  m.T = assign(ext(ext(ext(two, '*', Z), '*', H), '+', B));
  m.A = assign(ext(ext(ext(m.T, '+', B), '*', half), '*', H));
  m.LIMIT = assign(ext(in.N, '+', -1.0f));
  for (int i = 1; i <= N - 1; ++i) {
    m.DY[i] = assign(ext(m.Y[i + 1], '-', m.Y[i]));
    m.M1[i] = assign(ext(ext(m.W1[i + 1], '+', m.W1[i]), '*', half));
    m.Q1[i] = assign(ext(m.M1[i], '*', m.DY[i]));
    m.Q2[i] = assign(ext(ext(ext(m.W2[i + 1], '+', m.W2[i]), '*', m.DY[i]), '*', half));
    m.Q3[i] = assign(ext(ext(ext(m.W3[i + 1], '+', m.W3[i]), '*', m.DY[i]), '*', half));
    m.S1[i + 1] = assign(ext(m.S1[i], '+', m.Q1[i]));
    m.S2[i + 1] = assign(ext(m.S2[i], '+', m.Q2[i]));
    m.S3[i + 1] = assign(ext(m.S3[i], '+', m.Q3[i]));
  }
  m.VM = assign(ext(m.S1[N], '/', m.A));
  const Value cube_area = ext(Value(power_of(m.VM, 3), false), '*', m.A);
  m.ALFA = assign(ext(m.S3[N], '/', cube_area));
  const Value square_area = ext(Value(power_of(m.VM, 2), false), '*', m.A);
  m.BETA = assign(ext(m.S2[N], '/', square_area));
}

inline Model modelled(const Input& in) {
  Model m;
  try {
    run_model(in, m);
  } catch (const Fault& f) {
    m.error = f.code;
  }
  return m;
}

}  // namespace calc::integration_model
