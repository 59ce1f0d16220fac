#include "calc/batch/profile_work.h"

#include "calc/batch/profile_fields.h"
#include "console/errors.h"

namespace calc::batch {

ProfileRow work_on_profile(const ProfileText& text, const ResultWriter& writer) {
  ProfileRow done;
  done.in = read_profile(text);
  const ProfileInput& in = done.in;
  ResultRow row;
  row.profile = in.name;
  row.N = in.rows;
  if (in.H_read) row.H = in.H;
  if (in.B_read) row.B = in.B;
  if (in.Z_read) row.Z = in.Z;
  std::string status;
  if (!in.fault.empty()) {
    done.outcome = Outcome::kNotRead;
    status = "error: " + in.fault;
  } else {
    done.result = compute_profile(in);
    const ProfileResult& result = done.result;
    if (!result.fault.empty()) {
      done.outcome = Outcome::kUnordered;
      status = "error: " + result.fault;
    } else {
      row.notes = result.notes;
      if (result.error != 0) {
        done.outcome = Outcome::kError;
        status = "error " + std::to_string(result.error) + ": " +
                 std::string(console::message_catalogue(result.error));
      } else {
        done.outcome = Outcome::kComputed;
        status = "ok";
        row.VM = result.VM;
        row.ALFA = result.ALFA;
        row.BETA = result.BETA;
        row.covered = result.covered;
      }
    }
  }
  row.outcome = done.outcome;
  row.status = status;
  done.line = writer.row(row);
  return done;
}

}  // namespace calc::batch
