/*
 * Turns the text of a profile's rows into numbers and points, stopping at the first fault.
 * read_profile copies what the reader found and runs read_row over the held rows in order, with
 * one NumberMemory for the whole profile. Row 0 sets H, B and Z, against which later rows are
 * compared, so it has to be read first. The faults share one string, in which the earliest stays.
 */
#include "calc/batch/profile_fields.h"

#include "console/arith/arithmetic.h"
#include "console/errors.h"
#include "console/numbers/shortest_decimal.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

// Sets the profile's fault unless it has one; false.
bool fail(ProfileInput& in, std::string reason) {
  // Keeps the first reason, so callers may go on reading after a fault without losing it.
  if (in.fault.empty()) in.fault = std::move(reason);
  return false;
}

// The number in column k of the row, or false with the profile's fault set (unless it has one
// already).
bool take_number(const ProfileText& profile, const RowText& row, NamedColumn k, float& value,
                 ProfileInput& in, NumberMemory& memory) {
  const FieldText& f = row.fields[k];
  // A record may span several lines; line_after moves from the row's first line to the line of
  // this field. An absent field has none, so its reason names row.line.
  const long line = row.line + f.line_after;
  const int column = profile.column_of[k];
  if (!f.present)
    return fail(in,
                place(profile.file, row.line, column) + "no " + std::string(name_of(k)) + " field");
  if (f.fault != CsvField::Fault::kNone)
    return fail(in, place(profile.file, line, column) + field_fault_reason(f.fault, name_of(k)));
  const std::string_view text = profile.field(f);
  // A fault the reader has already found is reported as it is, without reading the text again.
  const FieldNumber n = f.read_early != FieldNumber::Fault::kNone
                            ? FieldNumber{.fault = f.read_early}
                            : memory.read(k, text, profile.decimal_mark);
  if (n.fault != FieldNumber::Fault::kNone)
    return fail(in, place(profile.file, line, column) + number_fault_reason(n, text, name_of(k)));
  value = n.value;
  return true;
}

}  // namespace

void read_row(const ProfileText& profile, const RowText& fields, std::size_t row, ProfileInput& in,
              NumberMemory& memory) {
  // Row 0 is read even when the reader has set a fault, because its H, B and Z are kept all the
  // same.
  if (row > 0 && !in.fault.empty()) return;
  const FieldText& name = fields.fields[kProfile];
  if (name.present && name.fault != CsvField::Fault::kNone) {
    fail(in, place(profile.file, fields.line + name.line_after, profile.column_of[kProfile]) +
                 field_fault_reason(name.fault, name_of(kProfile)));
  }
  // H, B and Z, each as on the profile's first row: there every one that can be read is kept.
  struct Channel {
    NamedColumn column;
    float& kept;
    bool& read;
  };
  // `kept` and `read` refer to members of `in`, so storing through them on row 0 fills the profile
  // itself.
  const Channel channel[] = {{kH, in.H, in.H_read}, {kB, in.B, in.B_read}, {kZ, in.Z, in.Z_read}};
  float value[std::size(channel)];
  bool all_read = true;
  for (std::size_t c = 0; c < std::size(channel); ++c) {
    if (!take_number(profile, fields, channel[c].column, value[c], in, memory)) {
      // A later row has nothing to keep and ends here; row 0 goes on to the remaining channels.
      if (row > 0) return;
      all_read = false;
    } else if (row == 0) {
      channel[c].kept = value[c];
      channel[c].read = true;
    }
  }
  // Past this point all of `value` is set. The fault is tested as well, since on row 0 the name or
  // the reader may have set one although the three numbers were read.
  if (!all_read || !in.fault.empty()) return;
  Point point;
  point.line = fields.line;
  if (!take_number(profile, fields, kY, point.Y, in, memory) ||
      !take_number(profile, fields, kV, point.V, in, memory))
    return;
  // Compared after Y and V are read, so on a row with both faults an unreadable Y is reported
  // rather than a differing H.
  for (std::size_t c = 0; c < std::size(channel) && row > 0; ++c) {
    const NamedColumn k = channel[c].column;
    const FieldText& f = fields.fields[k];
    const float kept = channel[c].kept;
    if (!console::same_single(kept, value[c])) {
      in.fault = place(profile.file, fields.line + f.line_after, profile.column_of[k]) +
                 std::string(name_of(k)) + " \"" +
                 console::shown_excerpt(profile.field(f), kQuotedLength) +
                 "\" differs from the profile's first row (" +
                 console::shortest_decimal(kept, profile.shown_mark) + ")";
      return;
    }
  }
  // Points are numbered from 1, rows from 0.
  in.points.hold(row + 1, point);
}

ProfileInput read_profile(const ProfileText& profile) {
  ProfileInput in;
  in.name = profile.name;
  in.rows = profile.rows;
  in.file = profile.file;
  in.mark = profile.shown_mark;
  in.fault = profile.fault;
  NumberMemory memory;
  for (std::size_t row = 0; row < profile.held.size(); ++row)
    read_row(profile, profile.held[row], row, in, memory);
  // Looked at last, since it lies further down the file than any fault in the held rows.
  if (in.fault.empty()) in.fault = profile.fault_past_held;
  return in;
}

}  // namespace calc::batch
