#include "calc/batch/profile_reader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "calc/batch/field_number.h"
#include "calc/batch/field_reasons.h"
#include "console/arith/arithmetic.h"
#include "console/errors.h"
#include "console/numbers/shortest_decimal.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

// The names of the columns, in the order of ProfileReader::Named.
constexpr std::string_view kNames[] = {"profile", "H", "B", "Z", "Y", "V"};
std::string place(long line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

}  // namespace

ProfileReader::ProfileReader(console::ByteSource& in) : csv_(in) {
  static_assert(std::size(kNames) == kColumns);
  const std::vector<std::string> wanted(std::begin(kNames), std::end(kNames));
  separator_ = csv_.find_separator(wanted);
  if (!columns_.read_header(csv_, kNames)) throw HeaderFault{"no header line"};
  for (int k = 0; k < kColumns; ++k) {
    if (columns_.column(k) == 0) {
      throw HeaderFault{"the header line names no column " + std::string(kNames[k]) +
                        " (it needs profile, H, B, Z, Y and V)"};
    }
  }
  pending_ = columns_.read(csv_);
}

bool ProfileReader::take_number(Named k, float& value, ProfileInput& profile) {
  const CsvField& f = columns_.field(k);
  if (!columns_.present(k)) {
    profile.fault =
        place(columns_.line(), columns_.column(k)) + "no " + std::string(kNames[k]) + " field";
    return false;
  }
  if (f.fault != CsvField::Fault::kNone) {
    profile.fault = place(f.line, f.column) + field_fault_reason(f, kNames[k]);
    return false;
  }
  // H, B and Z repeat on every row of a profile: a field's text as in the row before gives the
  // number it gave there.
  LastNumber& last = last_number_[k];
  if (!last.known || last.text != f.text) {
    last.number = read_field_number(f.text, decimal_mark());
    last.text = f.text;
    last.known = true;
  }
  const FieldNumber& n = last.number;
  if (n.fault != FieldNumber::Fault::kNone) {
    profile.fault = place(f.line, f.column) + number_fault_reason(n, f, kNames[k]);
    return false;
  }
  value = n.value;
  return true;
}

void ProfileReader::add_record(ProfileInput& profile) {
  const std::size_t row = profile.rows++;
  if (!profile.fault.empty()) return;
  const CsvField& name = columns_.field(kProfile);
  if (columns_.present(kProfile) && name.fault != CsvField::Fault::kNone) {
    profile.fault = place(name.line, name.column) + field_fault_reason(name, kNames[kProfile]);
    return;
  }
  // H, B and Z, each as on the profile's first row.
  struct Channel {
    Named column;
    float& kept;
  };
  const Channel channel[] = {{kH, profile.H}, {kB, profile.B}, {kZ, profile.Z}};
  float value[std::size(channel)];
  for (std::size_t c = 0; c < std::size(channel); ++c) {
    if (!take_number(channel[c].column, value[c], profile)) return;
  }
  Point point;
  if (!take_number(kY, point.Y, profile) || !take_number(kV, point.V, profile)) return;
  for (std::size_t c = 0; c < std::size(channel); ++c) {
    const CsvField& f = columns_.field(channel[c].column);
    float& kept = channel[c].kept;
    if (row == 0) {
      kept = value[c];
    } else if (!console::same_single(kept, value[c])) {
      profile.fault = place(f.line, f.column) + std::string(kNames[channel[c].column]) + " \"" +
                      console::shown_excerpt(f.text, kQuotedLength) +
                      "\" differs from the profile's first row (" +
                      console::shortest_decimal(kept, decimal_mark()) + ")";
      return;
    }
  }
  profile.points.hold(row + 1, point);
}

bool ProfileReader::next(ProfileInput& profile) {
  if (!pending_) return false;
  profile.name = columns_.present(kProfile) ? columns_.field(kProfile).text : std::string();
  profile.rows = 0;
  profile.H = profile.B = profile.Z = 0;
  profile.fault.clear();
  for (;;) {
    add_record(profile);
    pending_ = columns_.read(csv_);
    if (!pending_) return true;
    if (columns_.present(kProfile) && columns_.field(kProfile).text != profile.name) return true;
  }
}

}  // namespace calc::batch
