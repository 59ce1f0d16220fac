#pragma once
// A profile of the batch form over its whole depth (--extrapolate): its points, from the bed up
// as they are computed, extended to the bed and to the surface by the laws of the unmeasured
// zones (calc/zones/extrapolation.h), and what its row says of that.

#include <string>
#include <vector>

#include "calc/batch/profile_reader.h"
#include "calc/zones/extrapolation.h"
#include "calc/zones/zone_options.h"

namespace calc::batch {

// The laws of the zones and the exponent of the power laws, as the command line chose them.
struct FullDepthChoice {
  zones::Methods methods;
  zones::Exponent exponent;
};

// The profile's points in the order of increasing height (reversed when they were given from
// the surface down), in double precision from the singles read. `in` has no fault.
zones::Extrapolation full_depth(const ProfileInput& in, bool reversed,
                                const FullDepthChoice& choice);

// What the row says of it, in plain words: why it was not extended ("not extrapolated: a point
// is above the surface (line 5)", the point named by its line), else the zones' notes but the
// negative velocity, which the row's own notes tell already.
std::vector<std::string> full_depth_notes(const ProfileInput& in, bool reversed,
                                          const zones::Extrapolation& extended);

}  // namespace calc::batch
