#include "calc/batch/profile_fields.h"

#include "calc/batch/shown_text.h"
#include "console/arith/arithmetic.h"
#include "console/errors.h"
#include "console/numbers/shortest_decimal.h"

namespace calc::batch {

namespace {

// How much of a field a reason quotes.
constexpr std::size_t kQuoted = 40;

std::string place(long line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

std::string field_fault_reason(CsvField::Fault fault, std::string_view name) {
  switch (fault) {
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

std::string number_fault_reason(const FieldNumber& n, std::string_view field,
                                std::string_view name) {
  const std::string text = std::string(name) + " \"" + shown_excerpt(field, kQuoted) + "\"";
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

// The number in column k of the row, or false with the profile's fault set.
bool take_number(const ProfileText& profile, const RowText& row, NamedColumn k, float& value,
                 ProfileInput& in, NumberMemory& memory) {
  const FieldText& f = row.fields[k];
  const long line = row.line + f.line_after;
  const int column = profile.column_of[k];
  if (!f.present) {
    in.fault = place(row.line, column) + "no " + std::string(column_name(k)) + " field";
    return false;
  }
  if (f.fault != CsvField::Fault::kNone) {
    in.fault = place(line, column) + field_fault_reason(f.fault, column_name(k));
    return false;
  }
  const std::string_view text = profile.field(f);
  const FieldNumber n = f.read_early != FieldNumber::Fault::kNone
                            ? FieldNumber{.fault = f.read_early}
                            : memory.read(k, text, profile.decimal_mark);
  if (n.fault != FieldNumber::Fault::kNone) {
    in.fault = place(line, column) + number_fault_reason(n, text, column_name(k));
    return false;
  }
  value = n.value;
  return true;
}

}  // namespace

FieldNumber NumberMemory::read(NamedColumn k, std::string_view text, char decimal_mark) {
  if (k != kH && k != kB && k != kZ) return read_field_number(text, decimal_mark);
  Last& last = last_[k];
  if (!last.known || last.text != text) {
    last.number = read_field_number(text, decimal_mark);
    last.text = text;
    last.known = true;
  }
  return last.number;
}

void read_row(const ProfileText& profile, const RowText& fields, std::size_t row, ProfileInput& in,
              NumberMemory& memory) {
  if (!in.fault.empty()) return;
  const FieldText& name = fields.fields[kProfile];
  if (name.present && name.fault != CsvField::Fault::kNone) {
    in.fault = place(fields.line + name.line_after, profile.column_of[kProfile]) +
               field_fault_reason(name.fault, column_name(kProfile));
    return;
  }
  // H, B and Z, each as on the profile's first row.
  struct Channel {
    NamedColumn column;
    float& kept;
  };
  const Channel channel[] = {{kH, in.H}, {kB, in.B}, {kZ, in.Z}};
  float value[std::size(channel)];
  for (std::size_t c = 0; c < std::size(channel); ++c) {
    if (!take_number(profile, fields, channel[c].column, value[c], in, memory)) return;
  }
  Point point;
  if (!take_number(profile, fields, kY, point.Y, in, memory) ||
      !take_number(profile, fields, kV, point.V, in, memory))
    return;
  for (std::size_t c = 0; c < std::size(channel); ++c) {
    const NamedColumn k = channel[c].column;
    const FieldText& f = fields.fields[k];
    float& kept = channel[c].kept;
    if (row == 0) {
      kept = value[c];
    } else if (!console::same_single(kept, value[c])) {
      in.fault = place(fields.line + f.line_after, profile.column_of[k]) +
                 std::string(column_name(k)) + " \"" + shown_excerpt(profile.field(f), kQuoted) +
                 "\" differs from the profile's first row (" +
                 console::shortest_decimal(kept, profile.decimal_mark) + ")";
      return;
    }
  }
  in.points.hold(row + 1, point);
}

ProfileInput read_profile(const ProfileText& profile) {
  ProfileInput in;
  in.name = profile.name;
  in.rows = profile.rows;
  NumberMemory memory;
  for (std::size_t row = 0; row < profile.held.size() && in.fault.empty(); ++row)
    read_row(profile, profile.held[row], row, in, memory);
  if (in.fault.empty()) in.fault = profile.fault_past_held;
  return in;
}

}  // namespace calc::batch
