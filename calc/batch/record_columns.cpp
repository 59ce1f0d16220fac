/*
 * Finds the places of the wanted columns once, from the header, then uses them to pick fields out
 * of each record. read_header has to come first, since it sizes the arrays that read fills; a
 * record's fields hold until the next read.
 */
#include "calc/batch/record_columns.h"

#include <algorithm>

namespace calc::batch {

bool RecordColumns::read_header(CsvReader& csv, std::span<const std::string_view> names) {
  column_of_.assign(names.size(), 0);
  fields_.assign(names.size(), CsvField{});
  present_.assign(names.size(), false);
  if (!csv.start_record()) return false;
  CsvField field;
  while (csv.next_field(&field)) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      // The zero test keeps the first match: when fields 2 and 5 both name a column, its place
      // stays 2.
      if (column_of_[k] == 0 && column_named(field.text, names[k])) column_of_[k] = field.column;
    }
  }
  last_kept_ = column_of_.empty() ? 0 : *std::max_element(column_of_.begin(), column_of_.end());
  return true;
}

bool RecordColumns::read(CsvReader& csv) {
  for (;;) {
    if (!csv.start_record()) return false;
    std::fill(present_.begin(), present_.end(), false);
    CsvField scratch;
    int column = 0;
    bool more = true;
    while (more) {
      ++column;
      std::size_t kept = column_of_.size();
      for (std::size_t k = 0; k < column_of_.size() && column <= last_kept_; ++k)
        if (column_of_[k] == column) kept = k;
      const bool keep = kept < column_of_.size();
      // The first field is held for its line even when it is not wanted.
      CsvField* into = keep ? &fields_[kept] : column == 1 ? &scratch : nullptr;
      more = csv.next_field(into);
      if (column == 1) line_ = into->line;
      // A record that ends early can leave an older record's text in fields_, so present_ has to
      // be asked first.
      if (more && keep) present_[kept] = true;
    }
    if (!csv.record_empty()) return true;
  }
}

}  // namespace calc::batch
