/*
 * Picks the wanted columns out of each CSV record. read_header() must come first: it settles the
 * separator, matches the header's fields to names and builds kept_at_, the map by which read()
 * sends each field to its slot or passes it over.
 */
#include "calc/batch/csv/record_columns.h"

#include <algorithm>

namespace calc::batch {

// header_ is built from the shortened names_, which works because names_ is declared before it.
RecordColumns::RecordColumns(std::span<const std::string_view> names)
    : names_(names.first(std::min(names.size(), kMostNamed))), header_(names_) {}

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
  int last = 0;
  for (std::size_t k = 0; k < names_.size(); ++k)
    last = std::max(last, column(k));
  // Places count from 1, so entry 0 stays unused. With names 0 and 1 at places 3 and 1, the map is
  // -1, 1, -1, 0.
  kept_at_.assign(static_cast<std::size_t>(last) + 1, -1);
  for (std::size_t k = 0; k < names_.size(); ++k) {
    if (column(k) != 0) kept_at_[static_cast<std::size_t>(column(k))] = static_cast<int>(k);
  }
  return {};
}

bool RecordColumns::read(CsvReader& csv) {
  for (;;) {
    if (!csv.start_record()) return false;
    present_.fill(false);
    CsvField scratch;
    std::size_t at = 0;
    bool more = true;
    while (more) {
      ++at;
      const int kept = at < kept_at_.size() ? kept_at_[at] : -1;
      // The first field is held for its line even when it is not wanted.
      CsvField* into = kept >= 0 ? &fields_[static_cast<std::size_t>(kept)]
                       : at == 1 ? &scratch
                                 : nullptr;
      more = csv.next_field(into);
      if (at == 1) line_ = into->line;
      // In a short record the slots not reached keep an earlier record's text, so present() has to
      // be asked before field().
      if (more && kept >= 0) present_[static_cast<std::size_t>(kept)] = true;
    }
    if (!csv.record_empty()) return true;
  }
}

}  // namespace calc::batch
