#include "calc/calculation.h"

#include "calc/services.h"

namespace calc {

using console::Order;
using console::Real;

namespace {

// I from 1 to N, `step` at each.
template <typename Step>
void each_point(Profile& p, Step step) {
  const float limit = p.N;
  for (p.I = 1; compare_reals(p.I, limit) != Order::kGreater; p.I = assign(Real(p.I) + 1)) {
    step();
  }
}

}  // namespace

void calculate(Profile& p, PointAnswers& answers) {
  answers.begin(PointColumn::kVelocity);
  each_point(p, [&] { answers.take(PointColumn::kVelocity, p.I, p.V); });
  answers.begin(PointColumn::kHeight);
  each_point(p, [&] {
    answers.take(PointColumn::kHeight, p.I, p.Y);
    point_products(p);
  });
  integrate(p);
}

}  // namespace calc
