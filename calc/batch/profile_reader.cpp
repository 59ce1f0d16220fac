#include "calc/batch/profile_reader.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/batch/csv/column_names.h"
#include "calc/batch/profile_fields.h"
#include "console/shown_text.h"
#include "console/utf8.h"

namespace calc::batch {

namespace {

// The names of the columns, in the order of NamedColumn.
constexpr std::string_view kNames[] = {"profile", "H", "B", "Z", "Y", "V"};
// How much of a name a reason quotes.
constexpr std::size_t kQuoted = 40;

}  // namespace

std::string_view name_of(NamedColumn k) {
  return kNames[k];
}

void HeldPoints::reverse(std::size_t count) {
  std::reverse(points_.begin(), points_.begin() + std::min(count, kMostPoints));
}

ProfileReader::ProfileReader(console::ByteSource& in, std::string file)
    : csv_(in), file_(std::move(file)), columns_(kNames) {
  static_assert(std::size(kNames) == kColumns);
  static_assert(kColumns <= RecordColumns::kMostNamed);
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
  for (int k = 0; k < kColumns; ++k)
    column_of_[k] = columns_.column(static_cast<std::size_t>(k));
  pending_ = columns_.read(csv_);
}

void ProfileReader::hold_record(ProfileText& profile) {
  RowText& row = profile.held.emplace_back();
  row.line = columns_.line();
  for (int k = 0; k < kColumns; ++k) {
    const CsvField& f = columns_.field(static_cast<std::size_t>(k));
    FieldText& held = row.fields[k];
    held.present = columns_.present(static_cast<std::size_t>(k));
    if (!held.present) continue;
    held.line_after = static_cast<std::uint32_t>(f.line - row.line);
    held.fault = f.fault;
    // The name is the profile's, and a field that cannot be read needs no text in its reason.
    if (k == kProfile || f.fault != CsvField::Fault::kNone) continue;
    if (f.text.size() > kLongestAnswer) {
      held.read_early = read_field_number(f.text, decimal_mark()).fault;
      continue;
    }
    held.at = static_cast<std::uint32_t>(profile.text.size());
    held.size = static_cast<std::uint8_t>(f.text.size());
    profile.text += f.text;
  }
}

void ProfileReader::add_record(ProfileText& profile) {
  const std::size_t row = profile.rows++;
  if (row < kMostPoints) {
    hold_record(profile);
    return;
  }
  // A row past the held ones is read here, once the first row has been read again for the H,
  // B and Z it is compared with, until the first fault: so it is never held. A profile whose
  // rows as a whole are at fault needs none of them.
  if (past_held_settled_) return;
  NumberMemory memory;
  if (row == kMostPoints) {
    past_held_settled_ = !profile.fault.empty();
    if (past_held_settled_) return;
    past_held_ = ProfileInput();
    read_row(profile, profile.held.front(), 0, past_held_, memory);
    // A fault of the first row is the profile's, found where the profile is read.
    past_held_settled_ = !past_held_.fault.empty();
    if (past_held_settled_) return;
  }
  const std::size_t text_size = profile.text.size();
  hold_record(profile);
  read_row(profile, profile.held.back(), row, past_held_, memory);
  profile.held.pop_back();
  profile.text.resize(text_size);
  if (!past_held_.fault.empty()) {
    profile.fault_past_held = std::move(past_held_.fault);
    past_held_settled_ = true;
  }
}

bool ProfileReader::next(ProfileText& profile) {
  if (!pending_) return false;
  group_name_ = columns_.present(kProfile) ? columns_.field(kProfile).text : std::string();
  profile.name = console::utf8_prefix(group_name_, kLongestName);
  if (group_name_.size() > kLongestName) profile.name += "...";
  profile.rows = 0;
  profile.file = file_;
  profile.decimal_mark = decimal_mark();
  profile.shown_mark = shown_mark_;
  profile.column_of = column_of_;
  profile.held.clear();
  profile.text.clear();
  profile.fault.clear();
  profile.fault_past_held.clear();
  past_held_settled_ = false;
  if (const long first = names_.first_line(group_name_, columns_.line()); first != 0) {
    profile.fault = place(file_, columns_.line()) + "the rows of profile \"" +
                    console::shown_excerpt(group_name_, kQuoted) +
                    "\" are not together (first at line " + std::to_string(first) + ")";
  } else if (group_name_.size() > kLongestName) {
    profile.fault = place(file_, columns_.line(), column_of_[kProfile]) + "profile: longer than " +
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
