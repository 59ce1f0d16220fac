#pragma once
// One profile's whole work, as a worker thread does it (or the reading thread, when there are
// none): its fields read as numbers, the profile computed as the dialogue computes it (and over
// its whole depth, with --extrapolate), and its row's text made. Nothing in it depends on another
// profile, so profiles are worked on side by side; the rows are written in input order by the
// caller.

#include <string>

#include "calc/batch/full_depth.h"
#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"
#include "calc/batch/result_writer.h"

namespace calc::batch {

struct ProfileRow {
  ProfileInput in;  // the numbers as read, for the plot
  ProfileResult result;
  Outcome outcome = Outcome::kComputed;
  std::string line;  // the row as `writer` makes it
};

// With `full_depth` the profile is extended over its whole depth as well, and `writer` makes
// rows with the columns of that.
ProfileRow work_on_profile(const ProfileText& text, const ResultWriter& writer,
                           const FullDepthChoice* full_depth = nullptr);

}  // namespace calc::batch
