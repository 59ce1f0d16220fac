#pragma once
// One profile's velocity coefficients over the whole depth, its unmeasured zones extrapolated:
// VM_full, ALFA_full, BETA_full and Q_full under the chosen methods and exponent, and their
// spread over the six combinations of method_spread.h.
//
//   I1, I2, I3 = the integrals of v b, v^2 b, v^3 b from the bed to the surface
//   A = (B + Z H) H,  VM_full = I1 / A,  ALFA_full = I3 / (VM_full^3 A),
//   BETA_full = I2 / (VM_full^2 A),  Q_full = VM_full A (taken as I1 itself)
//   u_VM, u_ALFA, u_BETA = (largest - smallest) / (2 sqrt 3) over the six combinations
//
// No result is ever NaN or infinite: a profile that would give one has a reason instead.
//
// For one profile of the batch form (calc/batch/profile_reader.h), whose singles convert to
// doubles exactly:
//
//   std::vector<zones::Point> points;
//   for (std::size_t i = 1; i <= in.rows; ++i) points.push_back({in.points(i).Y, in.points(i).V});
//   const zones::Extrapolation x = zones::extrapolate(points, {in.H, in.B, in.Z}, methods,
//                                                     exponent);
//   if (x.failure) ...  // the columns empty, failure_text(x.failure) in the notes
//   else ...            // top_name(methods.top), bottom_name(methods.bottom), x.exponent,
//                       // x.full, x.spread (empty columns when absent), notes_text(x.notes)

#include <optional>
#include <span>

#include "calc/zones/zone_notes.h"
#include "calc/zones/zone_options.h"
#include "calc/zones/zone_profile.h"

namespace calc::zones {

struct Coefficients {
  double VM = 0, ALFA = 0, BETA = 0, Q = 0;
};

// The coefficients of a profile's integrals over a section of that area. kZeroMeanVelocity
// when |VM| is below 1e-9 of `largest_speed` (the largest |V| of the points), kOutOfRange when
// a result is not finite; `out` is then left as it was.
Failure coefficients_of(const ZoneIntegrals& integrals, double area, double largest_speed,
                        Coefficients& out);

struct Spread {
  double u_VM = 0, u_ALFA = 0, u_BETA = 0;
};

struct Extrapolation {
  // Reason kNone: computed. Otherwise why not; nothing below then holds a result.
  Failure failure;
  double exponent = 0;  // the m of the power laws: the chosen one, or the fitted one with fit
  ZoneLaws laws;        // each zone's law, for drawing it
  ZoneIntegrals integrals;
  Coefficients full;
  // Absent when one of the six combinations has no result (with kSpreadUnknown in the notes).
  std::optional<Spread> spread;
  // The chosen combination's notes and those of the spread's six (a fit, 3-point and no-slip
  // are part of the spread whatever was chosen): notes_text(notes) is the notes column.
  Notes notes = 0;
};

// The points in rising order of height, the channel, the methods and the exponent. Any number
// of points (the batch form's profiles hold up to 20).
Extrapolation extrapolate(std::span<const Point> points, Channel channel, Methods methods,
                          Exponent exponent);

}  // namespace calc::zones
