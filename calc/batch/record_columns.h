#pragma once
// The columns of a CSV file that a reader wants: each found in the header line as the first
// field that names it (column_named), and their fields taken from each record in turn, the
// other fields passed over unheld.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "calc/batch/csv_reader.h"

namespace calc::batch {

class RecordColumns {
 public:
  // Reads the header line of `csv` (its separator found already) for the columns `names`;
  // false when the input has no header line.
  bool read_header(CsvReader& csv, std::span<const std::string_view> names);

  // The place of column k (of `names`) in a record, from 1; 0 when the header does not name it.
  int column(std::size_t k) const { return column_of_[k]; }

  // Moves to the next record that holds anything and takes its fields; false at the end of the
  // input.
  bool read(CsvReader& csv);
  // Column k's field in the record, when present: the record reaches that column.
  const CsvField& field(std::size_t k) const { return fields_[k]; }
  bool present(std::size_t k) const { return present_[k]; }
  // The line the record starts on.
  long line() const { return line_; }

 private:
  std::vector<int> column_of_;
  int last_kept_ = 0;
  std::vector<CsvField> fields_;
  std::vector<bool> present_;
  long line_ = 0;
};

}  // namespace calc::batch
