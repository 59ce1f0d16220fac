#include "calc/batch/profile_reader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "calc/batch/field_number.h"
#include "console/arith/arithmetic.h"
#include "console/errors.h"
#include "console/numbers/shortest_decimal.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

// The names of the columns, in the order of ProfileReader::Named.
constexpr std::string_view kNames[] = {"profile", "H", "B", "Z", "Y", "V"};
// How much of a field a reason quotes.
constexpr std::size_t kQuoted = 40;

std::string place(long line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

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

ProfileReader::ProfileReader(console::ByteSource& in) : csv_(in) {
  static_assert(std::size(kNames) == kColumns);
  const std::vector<std::string> wanted(std::begin(kNames), std::end(kNames));
  separator_ = csv_.find_separator(wanted);
  if (!csv_.start_record()) throw HeaderFault{"no header line"};
  CsvField field;
  while (csv_.next_field(&field)) {
    for (int k = 0; k < kColumns; ++k) {
      if (column_of_[k] == 0 && column_named(field.text, kNames[k])) column_of_[k] = field.column;
    }
  }
  for (int k = 0; k < kColumns; ++k) {
    if (column_of_[k] == 0) {
      throw HeaderFault{"the header line names no column " + std::string(kNames[k]) +
                        " (it needs profile, H, B, Z, Y and V)"};
    }
  }
  last_kept_ = *std::max_element(column_of_.begin(), column_of_.end());
  pending_ = read_record();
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
  if (!present_[k]) {
    profile.fault = place(record_line_, column_of_[k]) + "no " + std::string(kNames[k]) + " field";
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
  const CsvField& name = fields_[kProfile];
  if (present_[kProfile] && name.fault != CsvField::Fault::kNone) {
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
    const CsvField& f = fields_[channel[c].column];
    float& kept = channel[c].kept;
    if (row == 0) {
      kept = value[c];
    } else if (!console::same_single(kept, value[c])) {
      profile.fault = place(f.line, f.column) + std::string(kNames[channel[c].column]) + " \"" +
                      console::shown_excerpt(f.text, kQuoted) +
                      "\" differs from the profile's first row (" +
                      console::shortest_decimal(kept, decimal_mark()) + ")";
      return;
    }
  }
  profile.points.hold(row + 1, point);
}

bool ProfileReader::next(ProfileInput& profile) {
  if (!pending_) return false;
  profile.name = present_[kProfile] ? fields_[kProfile].text : std::string();
  profile.rows = 0;
  profile.H = profile.B = profile.Z = 0;
  profile.fault.clear();
  for (;;) {
    add_record(profile);
    pending_ = read_record();
    if (!pending_) return true;
    if (present_[kProfile] && fields_[kProfile].text != profile.name) return true;
  }
}

}  // namespace calc::batch
