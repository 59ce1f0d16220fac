#pragma once
// The rows of a gauging file, read one record at a time: a header naming the columns section
// (optional), station, depth, V and either Y (the height above the bed) or D (the depth below
// the surface), in any order and any case, other columns passed over; then one record a point,
// the records of one section together. Without a section column the whole file is one section.
// The fields are read as the batch form reads them (calc/batch/csv_reader.h,
// calc/batch/field_number.h): the separator found from the header, ';' with the decimal comma.
//
// A record whose V is empty is a row with no velocity (a water's edge may have one, with its Y
// or D empty too); any other field that cannot be taken makes the record a fault, which the
// section's builder is told of (calc/section/section.h). A file that cannot be read as such
// at all throws batch::HeaderFault, as the batch form's profiles do.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "calc/batch/csv_reader.h"
#include "calc/batch/field_number.h"
#include "calc/batch/profile_reader.h"  // HeaderFault
#include "calc/batch/record_columns.h"
#include "calc/section/vertical.h"
#include "console/byte_source.h"

namespace calc::section {

struct SectionRecord {
  // The first record of a section (the first of the file, or one whose section differs from
  // the record before it); `name` is then its section's, as read.
  bool starts_section = false;
  std::string name;
  // The point, or, when `fault` is set, why the record cannot be taken ("line L, column C:
  // REASON", every byte from the file in it shown); a section met again after other sections is
  // such a fault on its first record ("line L: ...").
  Row row;
  RowFault fault;
};

class SectionReader {
 public:
  // Reads the header and finds the separator from it; batch::HeaderFault when there is no
  // header or it lacks a column.
  explicit SectionReader(console::ByteSource& in);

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

  // The number last read from a column and its field's text: station and depth repeat on
  // every row of a vertical.
  struct LastNumber {
    bool known = false;
    std::string text;
    batch::FieldNumber number;
  };

  batch::CsvReader csv_;
  char separator_ = ',';
  Named level_ = kY;  // kY or kD, the one the header names
  batch::RecordColumns columns_;
  std::array<LastNumber, kColumns> last_number_{};
  bool first_ = true;
  std::string section_;  // the name of the section being read
  // Every section met, by a hash of its name, and the line it started on.
  std::unordered_map<std::uint64_t, long> sections_met_;
};

}  // namespace calc::section
