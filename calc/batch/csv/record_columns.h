#pragma once
// The columns of a CSV file that a reader wants, and their fields in each record: the separator
// (the one a first line "sep=X" names, else the one the header line is written with), the
// header line's columns by name and unit (calc/batch/csv/column_names.h), then each record's
// fields of those columns, the other fields passed over unheld.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/batch/csv/column_names.h"
#include "calc/batch/csv/csv_reader.h"

namespace calc::batch {

class RecordColumns {
 public:
  // The most columns a reader wants.
  static constexpr std::size_t kMostNamed = 8;
  // `names` outlives the reader; a reader wants at most kMostNamed (each says so where its
  // names are), and one past them would never be taken.
  explicit RecordColumns(std::span<const std::string_view> names);

  // Reads what comes before the first record: empty, or why the input is no such file (the
  // "sep=" line's fault, "no header line").
  std::string read_header(CsvReader& csv);
  char separator() const { return separator_; }
  // The header's columns: which of `names` it names, where and in what unit.
  const HeaderColumns& header() const { return header_; }
  // The place of column k (of `names`) in a record, from 1; 0 when the header does not name it.
  int column(std::size_t k) const { return header_.column(k); }

  // Moves to the next record that holds anything and takes its fields; false at the end of the
  // input.
  bool read(CsvReader& csv);
  // Column k's field in the record, when present: the record reaches that column.
  const CsvField& field(std::size_t k) const { return fields_[k]; }
  bool present(std::size_t k) const { return present_[k]; }
  // The line the record starts on.
  long line() const { return line_; }

 private:
  std::span<const std::string_view> names_;
  HeaderColumns header_;
  char separator_ = ',';
  // For each place in a record up to the last named column, the column kept there, or -1.
  std::vector<int> kept_at_;
  std::array<CsvField, kMostNamed> fields_;
  std::array<bool, kMostNamed> present_{};
  long line_ = 0;
};

}  // namespace calc::batch
