#include "calc/batch/profile_result.h"

#include "calc/batch/profile_checks.h"
#include "calc/calculation.h"
#include "console/errors.h"

namespace calc::batch {

using console::Real;

namespace {

// The points' answers from the file's rows. The slot is resolved before the point is read, so a
// profile of more points than the columns hold ends where the dialogue's does, at the velocity
// beyond them.
class FilePoints final : public PointAnswers {
 public:
  explicit FilePoints(const HeldPoints& points) : points_(points) {}

  void begin(PointColumn) override {}

  void take(PointColumn which, float I, Column& column) override {
    Column::Cell cell = column(I);
    const Point& point = points_(static_cast<std::size_t>(I));
    cell = which == PointColumn::kVelocity ? point.V : point.Y;
  }

 private:
  const HeldPoints& points_;
};

}  // namespace

ProfileResult compute_profile(const ProfileInput& in) {
  ProfileResult result;
  const PointOrder order = point_order(in);
  if (!order.fault.empty()) {
    result.fault = order.fault;
    return result;
  }
  HeldPoints points = in.points;
  if (order.reversed) points.reverse(in.rows);
  // Every stored number of the profile, zero at its start as at the start of a dialogue; the
  // profile's own, so that profiles can be computed side by side.
  Profile profile{};
  profile.N = static_cast<float>(in.rows);
  profile.H = in.H;
  profile.B = in.B;
  profile.Z = in.Z;
  FilePoints answers(points);
  try {
    calculate(profile, answers);
    result.VM = profile.VM;
    result.ALFA = profile.ALFA;
    result.BETA = profile.BETA;
    result.covered = static_cast<float>((Real(points(in.rows).Y) - points(1).Y) / Real(in.H));
  } catch (const console::ProgramEnding& ending) {
    result.error = ending.error_code;
  }
  result.notes = profile_notes(in, order.reversed, profile, result);
  return result;
}

}  // namespace calc::batch
