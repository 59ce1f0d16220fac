#pragma once
// The velocity profile and its integration over the height: the mean velocity VM and the
// Coriolis (ALFA) and Boussinesq (BETA) coefficients.

#include "calc/column.h"

namespace calc {

// Every stored number of the calculation, zero at the start of the run.
struct Profile {
  float N = 0, H = 0, B = 0, Z = 0, I = 0;
  Column V{}, Y{};
  Column W1{}, W2{}, W3{};  // V, V squared and V cubed times the width at the point's height
  Column DY{}, M1{};        // height step and mean of W1 over each interval
  Column Q1{}, Q2{}, Q3{};  // each interval's trapezoid contribution
  Column S1{}, S2{}, S3{};  // running integrals up to each point
  float T = 0, A = 0, LIMIT = 0;
  float VM = 0, ALFA = 0, BETA = 0;

  // The formulas, written with the calculation's own names (see the functions below).
  void compute_point_products();
  void compute_integrals();
};

// The three weighted products of point I, computed as soon as its height is known.
inline void point_products(Profile& p) {
  p.compute_point_products();
}
// The interval loop over all points, then VM, ALFA and BETA.
inline void integrate(Profile& p) {
  p.compute_integrals();
}

}  // namespace calc
