#pragma once
// What a profile's points say beside its three numbers: whether their heights are in an order
// that the integration can take, and the notes of its row. Both look at one profile only, where
// it is computed.

#include <string>
#include <vector>

#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"
#include "calc/integration.h"

namespace calc::batch {

// The order the points are computed in: that of increasing height, as the dialogue's answers
// would be given. Heights that only go down (with equal ones between them) are points given
// from the surface down, and are reversed; heights that go both ways are the fault
// "line L: Y is not increasing (A after B)" (or "not decreasing", for heights that went down
// first), at the first point that turns. A profile of more points than are held keeps its
// order: the dialogue's error ends it.
struct PointOrder {
  bool reversed = false;
  std::string fault;
};
PointOrder point_order(const ProfileInput& in);

// The notes on a profile whose points were taken: the data's cause of the dialogue's error,
// then what its points and results say (reversed, at one height, below the bed, above the
// surface, reverse flow, a mean velocity near zero, a part of the depth covered). `p` holds the
// stored numbers as the computation left them, at its end or at its error.
std::vector<std::string> profile_notes(const ProfileInput& in, bool reversed, const Profile& p,
                                       const ProfileResult& result);

}  // namespace calc::batch
