#pragma once
// One profile of the batch form computed as the dialogue computes it: the same stored singles,
// the same error where the dialogue's run would end.

#include <cstdint>
#include <string>
#include <vector>

#include "calc/batch/profile_reader.h"

namespace calc::batch {

struct ProfileResult {
  // Empty, or why the points cannot be computed at all (calc/batch/profile_checks.h): then
  // nothing else is known.
  std::string fault;
  // 0, or the number of the error the dialogue's run ends with for these answers.
  std::uint16_t error = 0;
  float VM = 0, ALFA = 0, BETA = 0;
  // The share of the depth the points span, (Y(N) - Y(1)) / H; not finite when it is too large
  // for a single.
  float covered = 0;
  // What the row says beside them, in plain words.
  std::vector<std::string> notes;
};

// The profile's rows typed as the dialogue's answers: N the number of rows, H, B and Z, the
// velocities and the heights in the order of increasing height (reversed when they were given
// from the surface down), through the dialogue's own loops (calc/calculation.h). `in` has no
// fault.
ProfileResult compute_profile(const ProfileInput& in);

}  // namespace calc::batch
