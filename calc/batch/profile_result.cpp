#include "calc/batch/profile_result.h"

#include "calc/integration.h"
#include "calc/services.h"
#include "console/errors.h"

namespace calc::batch {

using console::Order;
using console::Real;

namespace {

// The dialogue's two point loops over the answers, then its integration. A profile of more
// points than the columns hold ends where the dialogue's does, at the velocity beyond them.
void run(const ProfileInput& in, Profile& p) {
  p.N = static_cast<float>(in.rows);
  p.H = in.H;
  p.B = in.B;
  p.Z = in.Z;
  float limit = p.N;
  for (p.I = 1; compare_reals(p.I, limit) != Order::kGreater; p.I = assign(Real(p.I) + 1)) {
    const auto k = static_cast<std::size_t>(p.I) - 1;
    p.V(p.I) = k < kMostPoints ? in.points[k].V : 0.0f;
  }
  limit = p.N;
  for (p.I = 1; compare_reals(p.I, limit) != Order::kGreater; p.I = assign(Real(p.I) + 1)) {
    p.Y(p.I) = in.points[static_cast<std::size_t>(p.I) - 1].Y;
    point_products(p);
  }
  integrate(p);
}

}  // namespace

ProfileResult compute_profile(const ProfileInput& in) {
  ProfileResult result;
  // Every stored number of the profile, zero at its start as at the start of a dialogue; the
  // profile's own, so that profiles can be computed side by side.
  Profile profile{};
  try {
    run(in, profile);
  } catch (const console::ProgramEnding& ending) {
    result.error = ending.error_code;
    return result;
  }
  result.VM = profile.VM;
  result.ALFA = profile.ALFA;
  result.BETA = profile.BETA;
  const Point& first = in.points[0];
  const Point& last = in.points[in.rows - 1];
  result.covered = static_cast<float>((Real(last.Y) - first.Y) / Real(in.H));
  return result;
}

}  // namespace calc::batch
