#include "calc/batch/profile_reader.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/batch/profile_fields.h"

namespace calc::batch {

namespace {

// The names of the columns, in the order of NamedColumn.
constexpr std::string_view kNames[] = {"profile", "H", "B", "Z", "Y", "V"};

}  // namespace

std::string_view column_name(NamedColumn k) {
  return kNames[k];
}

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
  kept_at_.assign(
      static_cast<std::size_t>(*std::max_element(column_of_.begin(), column_of_.end())) + 1, -1);
  for (int k = 0; k < kColumns; ++k)
    kept_at_[static_cast<std::size_t>(column_of_[k])] = k;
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
      const int kept = static_cast<std::size_t>(column) < kept_at_.size()
                           ? kept_at_[static_cast<std::size_t>(column)]
                           : -1;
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

void ProfileReader::hold_record(ProfileText& profile) {
  RowText& row = profile.held.emplace_back();
  row.line = record_line_;
  for (int k = 0; k < kColumns; ++k) {
    const CsvField& f = fields_[k];
    FieldText& held = row.fields[k];
    held.present = present_[k];
    if (!held.present) continue;
    held.line_after = static_cast<std::uint32_t>(f.line - record_line_);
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
  // B and Z it is compared with, until the first fault: so it is never held.
  if (past_held_settled_) return;
  NumberMemory memory;
  if (row == kMostPoints) {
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
  profile.name = present_[kProfile] ? fields_[kProfile].text : std::string();
  profile.rows = 0;
  profile.decimal_mark = decimal_mark();
  profile.column_of = column_of_;
  profile.held.clear();
  profile.text.clear();
  profile.fault_past_held.clear();
  past_held_settled_ = false;
  for (;;) {
    add_record(profile);
    pending_ = read_record();
    if (!pending_) return true;
    if (present_[kProfile] && fields_[kProfile].text != profile.name) return true;
  }
}

}  // namespace calc::batch
