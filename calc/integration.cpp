#include "calc/integration.h"

#include "calc/services.h"

namespace calc {

using console::Order;
using console::Real;

// A column read is an extended real, and so is every operation on one: each rounds to 64 bits,
// in the order and grouping written. A scalar is widened by its first operation with an
// extended real; the constants are exact singles.

void Profile::compute_point_products() {
  W1(I) = assign(V(I) * (((Y(I) * 2) * Z) + B));
  W2(I) = assign(power(V(I), 2) * (((Y(I) * 2) * Z) + B));
  W3(I) = assign(power(V(I), 3) * (((Y(I) * 2) * Z) + B));
}

void Profile::compute_integrals() {
  T = assign(((Real(2) * Z) * H) + B);
  A = assign(((Real(T) + B) * 0.5f) * H);
  LIMIT = assign(Real(N) + -1);
  for (I = 1; compare_reals(I, LIMIT) != Order::kGreater; I = assign(Real(I) + 1)) {
    const Real next = Real(I) + 1;
    DY(I) = assign(Y(next) - Y(I));
    M1(I) = assign((W1(next) + W1(I)) * 0.5f);
    Q1(I) = assign(M1(I) * DY(I));
    Q2(I) = assign(((W2(next) + W2(I)) * DY(I)) * 0.5f);
    Q3(I) = assign(((W3(next) + W3(I)) * DY(I)) * 0.5f);
    S1(next) = assign(S1(I) + Q1(I));
    S2(next) = assign(S2(I) + Q2(I));
    S3(next) = assign(S3(I) + Q3(I));
  }
  VM = assign(divide(S1(N), A));
  ALFA = assign(divide(S3(N), power(VM, 3) * A));
  BETA = assign(divide(S2(N), power(VM, 2) * A));
}

}  // namespace calc
