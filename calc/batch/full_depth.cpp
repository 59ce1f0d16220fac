/*
 * Hands a profile's points to the zone laws in the order of computation and words the outcome as
 * notes. Both functions go through computed_point, so a point number in a failure leads back to
 * the same point, and the same line of the file, that was passed in. They must therefore be given
 * the same `reversed`.
 */
#include "calc/batch/full_depth.h"

#include <cstddef>

#include "calc/zones/zone_notes.h"

namespace calc::batch {

namespace {

// The profile's point `number` (from 1) in the order it is computed in.
const Point& computed_point(const ProfileInput& in, bool reversed, std::size_t number) {
  // Numbers run from 1: with 5 rows reversed, number 2 is the file's point 4.
  return in.points(reversed ? in.rows + 1 - number : number);
}

}  // namespace

zones::Extrapolation full_depth(const ProfileInput& in, bool reversed,
                                const FullDepthChoice& choice) {
  std::vector<zones::Point> points;
  points.reserve(in.rows);
  // Stops at kMostPoints even if the file has more rows; point_order reports no reversal for such
  // a profile, so the first ones are taken.
  for (std::size_t k = 1; k <= in.rows && k <= kMostPoints; ++k) {
    const Point& p = computed_point(in, reversed, k);
    points.push_back({p.Y, p.V});
  }
  return zones::extrapolate(points, {in.H, in.B, in.Z}, choice.methods, choice.exponent);
}

std::vector<std::string> full_depth_notes(const ProfileInput& in, bool reversed,
                                          const zones::Extrapolation& extended) {
  std::vector<std::string> notes;
  if (const zones::Failure& failure = extended.failure) {
    // The point is passed as 0 and named below by its line, because its number counts in computed
    // order, not the file's.
    std::string reason = "not extrapolated: " + zones::failure_text({failure.reason, 0});
    if (failure.point > 0) {
      reason += " (" + in.file + "line " +
                std::to_string(computed_point(in, reversed, failure.point).line) + ")";
    }
    notes.push_back(std::move(reason));
    return notes;
  }
  for (int i = 0; i < zones::kNoteCount; ++i) {
    // Each note is one bit, so the notes come out in bit order.
    const auto note = static_cast<zones::Note>(1 << i);
    if (note != zones::Note::kNegativeVelocity && zones::has(extended.notes, note))
      notes.emplace_back(zones::note_text(note));
  }
  return notes;
}

}  // namespace calc::batch
