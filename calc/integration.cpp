#include "calc/integration.h"

#include "calc/services.h"
#include "console/errors.h"

namespace calc {

using console::Order;
using console::Real;

int slot_of(Real subscript) {
  const int index = console::to_index(subscript);
  if (index < 0 || index >= kSlots) console::raise_error(console::kErrSubscriptOutOfRange);
  return index;
}

// Every operand is widened to an extended real; each operation rounds to 64 bits, in the order
// and grouping written. The constants are exact singles.
void point_products(Profile& p) {
  const Real I = p.I;
  p.W1[slot(I)] = assign(Real(p.V[slot(I)]) * (((Real(p.Y[slot(I)]) * 2) * Real(p.Z)) + Real(p.B)));
  p.W2[slot(I)] =
      assign(power(p.V[slot(I)], 2) * (((Real(p.Y[slot(I)]) * 2) * Real(p.Z)) + Real(p.B)));
  p.W3[slot(I)] =
      assign(power(p.V[slot(I)], 3) * (((Real(p.Y[slot(I)]) * 2) * Real(p.Z)) + Real(p.B)));
}

void integrate(Profile& p) {
  p.T = assign(((Real(2) * Real(p.Z)) * Real(p.H)) + Real(p.B));
  p.A = assign(((Real(p.T) + Real(p.B)) * Real(0.5f)) * Real(p.H));
  p.LIMIT = assign(Real(p.N) + Real(-1));
  for (p.I = 1; compare_reals(p.I, p.LIMIT) != Order::kGreater; p.I = assign(Real(p.I) + Real(1))) {
    const Real I = p.I;
    const Real next = I + Real(1);
    p.DY[slot(I)] = assign(Real(p.Y[slot(next)]) - Real(p.Y[slot(I)]));
    p.M1[slot(I)] = assign((Real(p.W1[slot(next)]) + Real(p.W1[slot(I)])) * Real(0.5f));
    p.Q1[slot(I)] = assign(Real(p.M1[slot(I)]) * Real(p.DY[slot(I)]));
    p.Q2[slot(I)] =
        assign(((Real(p.W2[slot(next)]) + Real(p.W2[slot(I)])) * Real(p.DY[slot(I)])) * Real(0.5f));
    p.Q3[slot(I)] =
        assign(((Real(p.W3[slot(next)]) + Real(p.W3[slot(I)])) * Real(p.DY[slot(I)])) * Real(0.5f));
    p.S1[slot(next)] = assign(Real(p.S1[slot(I)]) + Real(p.Q1[slot(I)]));
    p.S2[slot(next)] = assign(Real(p.S2[slot(I)]) + Real(p.Q2[slot(I)]));
    p.S3[slot(next)] = assign(Real(p.S3[slot(I)]) + Real(p.Q3[slot(I)]));
  }
  const int n = slot(p.N);
  p.VM = assign(divide(p.S1[n], p.A));
  p.ALFA = assign(divide(p.S3[n], power(p.VM, 3) * Real(p.A)));
  p.BETA = assign(divide(p.S2[n], power(p.VM, 2) * Real(p.A)));
}

}  // namespace calc
