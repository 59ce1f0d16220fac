#pragma once
// One profile of the batch form computed as the dialogue computes it: the same stored singles,
// the same error where the dialogue's run would end.

#include <cstdint>

#include "calc/batch/profile_reader.h"

namespace calc::batch {

struct ProfileResult {
  // 0, or the number of the error the dialogue's run ends with for these answers.
  std::uint16_t error = 0;
  float VM = 0, ALFA = 0, BETA = 0;
  // The share of the depth the points span, (Y(N) - Y(1)) / H; not finite when it is too large
  // for a single.
  float covered = 0;
};

// The profile's rows taken as the dialogue's answers: N the number of rows, H, B and Z, then the
// velocities and the heights through the dialogue's own loops (calc/calculation.h). `in` has no
// fault.
ProfileResult compute_profile(const ProfileInput& in);

}  // namespace calc::batch
