#include "calc/batch/profile_reader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "calc/batch/csv/column_names.h"
#include "calc/batch/field_number.h"
#include "console/arith/arithmetic.h"
#include "console/errors.h"
#include "console/numbers/shortest_decimal.h"
#include "console/shown_text.h"
#include "console/utf8.h"

namespace calc::batch {

namespace {

// The names of the columns, in the order of ProfileReader::Named.
constexpr std::string_view kNames[] = {"profile", "H", "B", "Z", "Y", "V"};
// How much of a field a reason quotes.
constexpr std::size_t kQuoted = 40;

std::string field_fault_reason(const CsvField& f, std::string_view name) {
  switch (f.fault) {
    case CsvField::Fault::kTooLong:
      return std::string(name) + ": longer than " + std::to_string(kLongestField) + " bytes";
    case CsvField::Fault::kUnclosed:
      return std::string(name) + ": the quoted field is not closed";
    case CsvField::Fault::kAfterQuote:
      return std::string(name) + ": text after the closing quote";
    case CsvField::Fault::kNone:
      break;
  }
  return {};
}

std::string number_fault_reason(const FieldNumber& n, const CsvField& f, std::string_view name) {
  const std::string text =
      std::string(name) + " \"" + console::shown_excerpt(f.text, kQuoted) + "\"";
  switch (n.fault) {
    case FieldNumber::Fault::kEmpty:
      return std::string(name) + " is empty";
    case FieldNumber::Fault::kTooLong:
      return std::string(name) + ": longer than " + std::to_string(kLongestAnswer) + " characters";
    case FieldNumber::Fault::kNotANumber:
      return text + " is not a number";
    case FieldNumber::Fault::kPointWithCommaMark:
      return text + ": a point where the decimal mark is the comma";
    case FieldNumber::Fault::kReadingError:
      return text + ": " + std::string(console::message_catalogue(n.error));
    case FieldNumber::Fault::kNone:
      break;
  }
  return {};
}

}  // namespace

void HeldPoints::reverse(std::size_t count) {
  std::reverse(points_.begin(), points_.begin() + std::min(count, kMostPoints));
}

ProfileReader::ProfileReader(console::ByteSource& in, std::string file)
    : csv_(in), file_(std::move(file)) {
  static_assert(std::size(kNames) == kColumns);
  const CsvReader::SeparatorLine line = csv_.take_separator_line();
  if (!line.fault.empty()) throw HeaderFault{line.fault};
  if (line.given) {
    separator_ = line.separator;
  } else {
    separator_ =
        csv_.find_separator(std::vector<std::string>(std::begin(kNames), std::end(kNames)));
  }
  shown_mark_ = decimal_mark();
  if (!csv_.start_record()) throw HeaderFault{"no header line"};
  HeaderColumns header(kNames);
  CsvField field;
  while (csv_.next_field(&field))
    header.add(field.text, field.column);
  if (std::string reason = header.missing("it needs profile, H, B, Z, Y and V"); !reason.empty())
    throw HeaderFault{std::move(reason)};
  static constexpr std::size_t kLengths[] = {kH, kB, kY};
  if (const std::string reason = header.units_differ(kLengths); !reason.empty()) {
    throw HeaderFault{reason + ": the lengths H, B and Y take one unit (nothing is converted)"};
  }
  for (int k = 0; k < kColumns; ++k)
    column_of_[k] = header.column(static_cast<std::size_t>(k));
  last_kept_ = *std::max_element(column_of_.begin(), column_of_.end());
  pending_ = read_record();
}

std::string ProfileReader::place(long line, int column) const {
  return file_ + "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

std::string ProfileReader::place(long line) const {
  return file_ + "line " + std::to_string(line) + ": ";
}

bool ProfileReader::read_record() {
  for (;;) {
    if (!csv_.start_record()) return false;
    present_.fill(false);
    CsvField scratch;
    int column = 0;
    bool more = true;
    while (more) {
      ++column;
      int kept = -1;
      for (int k = 0; k < kColumns && column <= last_kept_; ++k)
        if (column_of_[k] == column) kept = k;
      if (column == 1) {
        more = csv_.next_field(kept >= 0 ? &fields_[kept] : &scratch);
        record_line_ = kept >= 0 ? fields_[kept].line : scratch.line;
      } else {
        more = csv_.next_field(kept >= 0 ? &fields_[kept] : nullptr);
      }
      if (more && kept >= 0) present_[kept] = true;
    }
    if (!csv_.record_empty()) return true;
  }
}

bool ProfileReader::take_number(Named k, float& value, ProfileInput& profile) {
  const CsvField& f = fields_[k];
  const auto fail = [&](std::string reason) {
    if (profile.fault.empty()) profile.fault = std::move(reason);
    return false;
  };
  if (!present_[k])
    return fail(place(record_line_, column_of_[k]) + "no " + std::string(kNames[k]) + " field");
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
  const CsvField& name = fields_[kProfile];
  if (row > 0 && !profile.fault.empty()) return;
  if (present_[kProfile] && name.fault != CsvField::Fault::kNone && profile.fault.empty())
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
  point.line = record_line_;
  if (!take_number(kY, point.Y, profile) || !take_number(kV, point.V, profile)) return;
  for (std::size_t c = 0; c < std::size(channel) && row > 0; ++c) {
    const CsvField& f = fields_[channel[c].column];
    const float kept = channel[c].kept;
    if (!console::same_single(kept, value[c])) {
      profile.fault = place(f.line, f.column) + std::string(kNames[channel[c].column]) + " \"" +
                      console::shown_excerpt(f.text, kQuoted) +
                      "\" differs from the profile's first row (" +
                      console::shortest_decimal(kept, shown_mark_) + ")";
      return;
    }
  }
  profile.points.hold(row + 1, point);
}

bool ProfileReader::next(ProfileInput& profile) {
  if (!pending_) return false;
  group_name_ = present_[kProfile] ? fields_[kProfile].text : std::string();
  profile.name = console::utf8_prefix(group_name_, kLongestName);
  if (group_name_.size() > kLongestName) profile.name += "...";
  profile.rows = 0;
  profile.H = profile.B = profile.Z = 0;
  profile.H_read = profile.B_read = profile.Z_read = false;
  profile.file = file_;
  profile.mark = shown_mark_;
  profile.fault.clear();
  if (const long first = names_.first_line(group_name_, record_line_); first != 0) {
    profile.fault = place(record_line_) + "the rows of profile \"" +
                    console::shown_excerpt(group_name_, kQuoted) +
                    "\" are not together (first at line " + std::to_string(first) + ")";
  } else if (group_name_.size() > kLongestName) {
    profile.fault = place(record_line_, column_of_[kProfile]) + "profile: longer than " +
                    std::to_string(kLongestName) + " bytes";
  }
  for (;;) {
    add_record(profile);
    pending_ = read_record();
    if (!pending_) return true;
    if (present_[kProfile] && fields_[kProfile].text != group_name_) return true;
  }
}

}  // namespace calc::batch
