#pragma once
// The velocity profile and its integration over the height: the mean velocity VM and the
// Coriolis (ALFA) and Boussinesq (BETA) coefficients.

#include <array>

#include "console/arithmetic.h"
#include "console/service_call.h"

namespace calc {

// Slots 0-20; slot 0 is never used, points are numbered from 1.
inline constexpr int kSlots = 21;
using Column = std::array<float, kSlots>;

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
};

// The slot that a subscript names. A subscript outside 0..20 is error 9 "Subscript out of
// range"; it and the faults of to_index are reported at the access.
int slot_of(console::Real subscript);
inline constexpr console::Service<&slot_of> slot{};

// The three weighted products of point I, computed as soon as its height is known.
void point_products(Profile& p);
// The interval loop over all points, then VM, ALFA and BETA.
void integrate(Profile& p);

}  // namespace calc
