#pragma once
// The rows of a gauging file, read one record at a time: perhaps a line "sep=X" naming the
// separator, then a header naming the columns section (optional), station, depth, V and either
// Y (the height above the bed) or D (the depth below the surface), in any order and any case,
// each with its unit or none (station, depth and Y or D one unit), other columns passed over;
// then one record a point, the records of one section together. Without a section column the
// whole file is one section. The fields are read as the batch form reads them
// (calc/batch/csv/, calc/batch/csv/field_number.h): ';' goes with the decimal comma.
//
// A record whose V is empty is a row with no velocity (a water's edge may have one, with its Y
// or D empty too); any other field that cannot be taken makes the record a fault, which the
// section's builder is told of (calc/section/section.h). A file that cannot be read as such
// at all throws batch::HeaderFault, as the batch form's profiles do.

#include <array>
#include <cstddef>
#include <string>

#include "calc/batch/csv/csv_reader.h"
#include "calc/batch/csv/field_number.h"
#include "calc/batch/csv/record_columns.h"
#include "calc/batch/profile_names.h"
#include "calc/batch/profile_reader.h"  // HeaderFault, kLongestName
#include "calc/section/vertical.h"
#include "console/byte_source.h"

namespace calc::section {

struct SectionRecord {
  // The first record of a section (the first of the file, or one whose section differs from
  // the record before it); `name` is then its section's, as read (one longer than
  // batch::kLongestName cut there, "..." after it).
  bool starts_section = false;
  std::string name;
  // The point, or, when `fault` is set, why the record cannot be taken ("FILE line L, column C:
  // REASON", every byte from the file in it shown); a section met again after other sections,
  // or one whose name is too long, is such a fault on its first record.
  Row row;
  RowFault fault;
};

class SectionReader {
 public:
  // Reads the header and finds the separator; batch::HeaderFault when there is no header, it
  // lacks a column or its lengths name two units. `file` is the file's name as places name it,
  // with a blank after it, or empty.
  explicit SectionReader(console::ByteSource& in, std::string file = {});

  char separator() const { return separator_; }
  char decimal_mark() const { return separator_ == ';' ? ',' : '.'; }

  // The next record into `record`; false after the last.
  bool next(SectionRecord& record);

 private:
  enum Named : int { kSection, kStation, kDepth, kY, kD, kV, kColumns };

  // The number of column k into `value`, or false with `record.fault` set. `empty_allowed`: an
  // empty field gives false with no fault.
  bool take_number(Named k, double& value, SectionRecord& record, bool empty_allowed = false);
  void take_row(SectionRecord& record);
  // "FILE line L, column C: ".
  std::string place(long line, int column) const;

  batch::CsvReader csv_;
  std::string file_;
  char separator_ = ',';
  Named level_ = kY;  // kY or kD, the one the header names
  batch::RecordColumns columns_;
  // Station and depth repeat on every row of a vertical.
  std::array<batch::RepeatedField, kColumns> last_number_{};
  bool first_ = true;
  std::string section_;  // the name of the section being read, whole
  // Every section met in the file, by a hash of its name.
  batch::ProfileNames sections_met_;
};

}  // namespace calc::section
