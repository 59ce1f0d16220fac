#include "calc/batch/csv/record_columns.h"

#include <algorithm>

namespace calc::batch {

RecordColumns::RecordColumns(std::span<const std::string_view> names)
    : names_(names), header_(names), fields_(names.size()), present_(names.size()) {}

std::string RecordColumns::read_header(CsvReader& csv) {
  const CsvReader::SeparatorLine line = csv.take_separator_line();
  if (!line.fault.empty()) return line.fault;
  separator_ = line.given
                   ? line.separator
                   : csv.find_separator(std::vector<std::string>(names_.begin(), names_.end()));
  if (!csv.start_record()) return "no header line";
  CsvField field;
  while (csv.next_field(&field))
    header_.add(field.text, field.column);
  for (std::size_t k = 0; k < names_.size(); ++k)
    last_kept_ = std::max(last_kept_, column(k));
  return {};
}

bool RecordColumns::read(CsvReader& csv) {
  for (;;) {
    if (!csv.start_record()) return false;
    std::fill(present_.begin(), present_.end(), false);
    CsvField scratch;
    int at = 0;
    bool more = true;
    while (more) {
      ++at;
      std::size_t kept = names_.size();
      for (std::size_t k = 0; k < names_.size() && at <= last_kept_; ++k)
        if (column(k) == at) kept = k;
      const bool keep = kept < names_.size();
      // The first field is held for its line even when it is not wanted.
      CsvField* into = keep ? &fields_[kept] : at == 1 ? &scratch : nullptr;
      more = csv.next_field(into);
      if (at == 1) line_ = into->line;
      if (more && keep) present_[kept] = true;
    }
    if (!csv.record_empty()) return true;
  }
}

}  // namespace calc::batch
