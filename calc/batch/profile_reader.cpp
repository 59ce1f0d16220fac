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
#include "console/utf8.h"

namespace calc::batch {

namespace {

// The names of the columns, in the order of ProfileReader::Named.
constexpr std::string_view kNames[] = {"profile", "H", "B", "Z", "Y", "V"};
}  // namespace

void HeldPoints::reverse(std::size_t count) {
  std::reverse(points_.begin(), points_.begin() + std::min(count, kMostPoints));
}

ProfileReader::ProfileReader(console::ByteSource& in, std::string file)
    : csv_(in), file_(std::move(file)), columns_(kNames) {
  static_assert(std::size(kNames) == kColumns);
  if (std::string reason = columns_.read_header(csv_); !reason.empty())
    throw HeaderFault{std::move(reason)};
  separator_ = columns_.separator();
  shown_mark_ = decimal_mark();
  const HeaderColumns& header = columns_.header();
  if (std::string reason = header.missing("it needs profile, H, B, Z, Y and V"); !reason.empty())
    throw HeaderFault{std::move(reason)};
  static constexpr std::size_t kLengths[] = {kH, kB, kY};
  if (const std::string reason = header.units_differ(kLengths); !reason.empty()) {
    throw HeaderFault{reason + ": the lengths H, B and Y take one unit (nothing is converted)"};
  }
  pending_ = columns_.read(csv_);
}

std::string ProfileReader::place(long line, int column) const {
  return field_place(file_, line, column);
}

std::string ProfileReader::place(long line) const {
  return file_ + "line " + std::to_string(line) + ": ";
}

bool ProfileReader::take_number(Named k, float& value, ProfileInput& profile) {
  const CsvField& f = columns_.field(k);
  const auto fail = [&](std::string reason) {
    if (profile.fault.empty()) profile.fault = std::move(reason);
    return false;
  };
  if (!columns_.present(k))
    return fail(place(columns_.line(), columns_.column(k)) + "no " + std::string(kNames[k]) +
                " field");
  if (f.fault != CsvField::Fault::kNone)
    return fail(place(f.line, f.column) + field_fault_reason(f, kNames[k]));
  // H, B and Z repeat on every row of a profile: a field's text as in the row before gives the
  // number it gave there.
  LastNumber& last = last_number_[k];
  if (!last.known || last.text != f.text) {
    last.number = read_field_number(f.text, decimal_mark());
    last.text = f.text;
    last.known = true;
  }
  const FieldNumber& n = last.number;
  if (n.fault != FieldNumber::Fault::kNone)
    return fail(place(f.line, f.column) + number_fault_reason(n, f, kNames[k]));
  value = n.value;
  return true;
}

void ProfileReader::add_record(ProfileInput& profile) {
  const std::size_t row = profile.rows++;
  const CsvField& name = columns_.field(kProfile);
  if (row > 0 && !profile.fault.empty()) return;
  if (columns_.present(kProfile) && name.fault != CsvField::Fault::kNone && profile.fault.empty())
    profile.fault = place(name.line, name.column) + field_fault_reason(name, kNames[kProfile]);
  // H, B and Z, each as on the profile's first row: there every one that can be read is kept.
  struct Channel {
    Named column;
    float& kept;
    bool& read;
  };
  const Channel channel[] = {{kH, profile.H, profile.H_read},
                             {kB, profile.B, profile.B_read},
                             {kZ, profile.Z, profile.Z_read}};
  float value[std::size(channel)];
  bool all_read = true;
  for (std::size_t c = 0; c < std::size(channel); ++c) {
    if (!take_number(channel[c].column, value[c], profile)) {
      if (row > 0) return;
      all_read = false;
    } else if (row == 0) {
      channel[c].kept = value[c];
      channel[c].read = true;
    }
  }
  if (!all_read || !profile.fault.empty()) return;
  Point point;
  point.line = columns_.line();
  if (!take_number(kY, point.Y, profile) || !take_number(kV, point.V, profile)) return;
  for (std::size_t c = 0; c < std::size(channel) && row > 0; ++c) {
    const CsvField& f = columns_.field(channel[c].column);
    const float kept = channel[c].kept;
    if (!console::same_single(kept, value[c])) {
      profile.fault = place(f.line, f.column) + std::string(kNames[channel[c].column]) + " \"" +
                      console::shown_excerpt(f.text, kQuotedLength) +
                      "\" differs from the profile's first row (" +
                      console::shortest_decimal(kept, shown_mark_) + ")";
      return;
    }
  }
  profile.points.hold(row + 1, point);
}

bool ProfileReader::next(ProfileInput& profile) {
  if (!pending_) return false;
  group_name_ = columns_.present(kProfile) ? columns_.field(kProfile).text : std::string();
  profile.name = console::utf8_prefix(group_name_, kLongestName);
  if (group_name_.size() > kLongestName) profile.name += "...";
  profile.rows = 0;
  profile.H = profile.B = profile.Z = 0;
  profile.H_read = profile.B_read = profile.Z_read = false;
  profile.file = file_;
  profile.mark = shown_mark_;
  profile.fault.clear();
  if (const long first = names_.first_line(group_name_, columns_.line()); first != 0) {
    profile.fault = place(columns_.line()) + "the rows of profile \"" +
                    console::shown_excerpt(group_name_, kQuotedLength) +
                    "\" are not together (first at line " + std::to_string(first) + ")";
  } else if (group_name_.size() > kLongestName) {
    profile.fault = place(columns_.line(), columns_.column(kProfile)) + "profile: longer than " +
                    std::to_string(kLongestName) + " bytes";
  }
  for (;;) {
    add_record(profile);
    pending_ = columns_.read(csv_);
    if (!pending_) return true;
    if (columns_.present(kProfile) && columns_.field(kProfile).text != group_name_) return true;
  }
}

}  // namespace calc::batch
