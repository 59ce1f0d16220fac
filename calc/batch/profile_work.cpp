/*
 * Turns one profile's text into its finished output row. The fields are read first, the
 * computation runs only if the reading found no fault, and the outcome and status follow from the
 * stage that stopped it. The writer is called in every case, so a profile at fault still gets a
 * row. The writer and the full-depth choice are shared between calls and only read here.
 */
#include "calc/batch/profile_work.h"

#include <optional>
#include "calc/batch/profile_fields.h"

#include "console/errors.h"

namespace calc::batch {

namespace {

// A profile's columns over the whole depth, when it was extended.
std::optional<FullDepthColumns> full_depth_columns(const ProfileInput& in,
                                                   const ProfileResult& result,
                                                   const FullDepthChoice& choice) {
  // Without an extension, or with one that failed, there are no columns, and row.full ends up null
  // while the status stays "ok".
  if (!result.full || result.full->failure) return std::nullopt;
  const zones::Extrapolation& x = *result.full;
  FullDepthColumns c;
  // The top law taken: the constant one where 3-point had too few points, unless there is no
  // top zone at all.
  c.top = zones::top_name(x.laws.highest < in.H ? x.laws.top : choice.methods.top);
  c.bottom = zones::bottom_name(x.laws.bottom);
  c.exponent = x.exponent;
  c.VM = x.full.VM;
  c.ALFA = x.full.ALFA;
  c.BETA = x.full.BETA;
  c.Q = x.full.Q;
  if (x.spread) {
    c.u_VM = x.spread->u_VM;
    c.u_ALFA = x.spread->u_ALFA;
    c.u_BETA = x.spread->u_BETA;
  }
  return c;
}

}  // namespace

ProfileRow work_on_profile(const ProfileText& text, const ResultWriter& writer,
                           const FullDepthChoice* full_depth) {
  ProfileRow done;
  done.in = read_profile(text);
  const ProfileInput& in = done.in;
  ResultRow row;
  row.profile = in.name;
  row.N = in.rows;
  // Each of H, B and Z is copied only if it was read, so a profile at fault elsewhere still gives
  // its row the good ones.
  if (in.H_read) row.H = in.H;
  if (in.B_read) row.B = in.B;
  if (in.Z_read) row.Z = in.Z;
  std::string status;
  std::optional<FullDepthColumns> full;
  if (!in.fault.empty()) {
    done.outcome = Outcome::kNotRead;
    status = "error: " + in.fault;
  } else {
    done.result = compute_profile(in, full_depth);
    const ProfileResult& result = done.result;
    if (!result.fault.empty()) {
      done.outcome = Outcome::kUnordered;
      status = "error: " + result.fault;
    } else {
      // The notes are kept for a computation that ended in an error too, not just for a good one.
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
        if (full_depth) full = full_depth_columns(in, result, *full_depth);
      }
    }
  }
  row.outcome = done.outcome;
  row.status = status;
  // The row only points at the columns held in the local full, so writer.row has to run before
  // this function returns.
  row.full = full ? &*full : nullptr;
  done.line = writer.row(row);
  return done;
}

}  // namespace calc::batch
