#pragma once
// The profiles of a CSV file of measured points: perhaps a line "sep=X" naming the separator,
// then a header naming the columns profile, H, B, Z, Y and V (in any order and any case, each
// with its unit or none; other columns are passed over), then one record a point, the points of
// one profile in consecutive records. Read one profile at a time, as the text of its fields:
// their numbers are read where the profile is computed (calc/batch/profile_fields.h), so that
// the reading too is spread over the workers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/batch/csv/csv_reader.h"
#include "calc/batch/csv/field_number.h"
#include "calc/batch/csv/record_columns.h"
#include "calc/batch/profile_names.h"
#include "calc/column.h"
#include "console/byte_source.h"

namespace calc::batch {

// The most points a profile's columns hold (slots 1 to 20).
inline constexpr std::size_t kMostPoints = kSlots - 1;
// The longest name a profile may have, in bytes.
inline constexpr std::size_t kLongestName = 1024;

struct Point {
  float V = 0, Y = 0;
  long line = 0;  // its record's line
};

// A profile's points as held: the first kMostPoints of its rows. Every read goes through the
// one accessor, which never reaches past them.
class HeldPoints {
 public:
  // Point `number`, from 1; one beyond the held points (or 0) reads as zero, as an unused slot.
  const Point& operator()(std::size_t number) const {
    static constexpr Point kUnused{};
    return number >= 1 && number <= kMostPoints ? points_[number - 1] : kUnused;
  }
  // Holds point `number`, from 1; one beyond the held points is not held.
  void hold(std::size_t number, const Point& point) {
    if (number >= 1 && number <= kMostPoints) points_[number - 1] = point;
  }
  // The first `count` points (as many as are held) in the opposite order.
  void reverse(std::size_t count);

 private:
  std::array<Point, kMostPoints> points_{};
};

struct ProfileInput {
  // As read; one longer than kLongestName is cut there, "..." after it.
  std::string name;
  std::size_t rows = 0;
  float H = 0, B = 0, Z = 0;
  // Which of H, B and Z were read from the profile's first row, whatever else was not.
  bool H_read = false, B_read = false, Z_read = false;
  HeldPoints points;
  // Where the profile is in its file, as its reasons and notes name places: the file's name and
  // a blank when the run reads several files, else empty ("FILE line L").
  std::string file;
  // The decimal mark of the numbers in its reasons and notes.
  char mark = '.';
  // Empty, or why the profile's rows could not be taken: "line L, column C: REASON" for the
  // first field that could not be, "line L: REASON" for the rows as a whole, every byte from the
  // file in it shown (console/shown_text.h).
  std::string fault;
};

// The columns the header names, in this order.
enum NamedColumn : int { kProfile, kH, kB, kZ, kY, kV, kColumns };
// A column's name, as the header and the reasons give it.
std::string_view name_of(NamedColumn k);

// A field of a held row as the file has it. The profile field's text is not held: it is the
// profile's name.
struct FieldText {
  std::uint32_t at = 0;          // its text in ProfileText::text
  std::uint32_t line_after = 0;  // lines between the record's first line and its own
  std::uint8_t size = 0;         // a number's text is never longer than kLongestAnswer
  static_assert(kLongestAnswer <= 255);
  bool present = false;  // the record reaches this column
  CsvField::Fault fault = CsvField::Fault::kNone;
  // A field longer than any number is read by the reader (as empty or too long: it needs
  // nothing of its text), and its text is not held: kNone for every other field.
  FieldNumber::Fault read_early = FieldNumber::Fault::kNone;
};

struct RowText {
  long line = 0;  // the line the record starts on
  std::array<FieldText, kColumns> fields;
};

// One profile's rows as the reader hands them over: the fields of the first kMostPoints rows
// (those that are held), and what the reader found in the rows as a whole and past the held
// ones.
struct ProfileText {
  std::string name;                       // as ProfileInput::name
  std::size_t rows = 0;                   // every row of the profile, held or not
  std::string file;                       // as ProfileInput::file
  char decimal_mark = '.';                // the file's, which its numbers are read with
  char shown_mark = '.';                  // as ProfileInput::mark
  std::array<int, kColumns> column_of{};  // each column's place in a record, from 1
  std::vector<RowText> held;
  std::string text;  // the held fields' text, one after another
  // Empty, or the fault the reader found before any field's (as ProfileInput::fault): the
  // profile's rows not together, or its name too long.
  std::string fault;
  // Empty, or the first fault in the rows past the held ones (as ProfileInput::fault), which
  // is the profile's when the held rows have none.
  std::string fault_past_held;

  std::string_view field(const FieldText& f) const { return {text.data() + f.at, f.size}; }
  // The bytes this and the profile's row hold, about (the row has the name again, twice):
  // what a bounded number of profiles in flight counts.
  std::size_t bytes() const {
    return sizeof(*this) + 3 * name.size() + text.size() + held.size() * sizeof(RowText) +
           fault.size() + fault_past_held.size();
  }
};

// Thrown when the input cannot be read as such a file at all: no header, or a header without
// one of the columns. `reason` is for the line "quelb: FILE: REASON".
struct HeaderFault {
  std::string reason;
};

class ProfileReader {
 public:
  // Reads the header and finds the separator: the one a first line "sep=X" names, else the one
  // the header is written with. ';' goes with the decimal comma, any other with the decimal
  // point. The lengths H, B and Y must name one unit or none. `file` is the file's name as
  // places name it, with a blank after it (ProfileInput::file).
  explicit ProfileReader(console::ByteSource& in, std::string file = {});

  char separator() const { return separator_; }
  char decimal_mark() const { return separator_ == ';' ? ',' : '.'; }
  // The decimal mark of the numbers in reasons and notes, when it is not the file's own.
  void set_shown_mark(char mark) { shown_mark_ = mark; }

  // The next profile; false after the last. A record whose profile field is missing belongs to
  // the profile before it. A name met again after other profiles makes that later group's
  // fault.
  bool next(ProfileText& profile);

 private:
  void add_record(ProfileText& profile);
  // The record as a row of the profile's held ones.
  void hold_record(ProfileText& profile);

  CsvReader csv_;
  std::string file_;
  char separator_ = ',';
  char shown_mark_ = '.';
  // The name of the profile being read, whole, and every name met in the file.
  std::string group_name_;
  ProfileNames names_;
  std::array<int, kColumns> column_of_{};  // each one's place in a record, from 1
  RecordColumns columns_;                  // the record's fields of the named columns
  // The rows past the held ones, read here: the profile's first row as read, and whether a
  // fault has been found in them (or in the first row) so that the rest need no reading.
  ProfileInput past_held_;
  bool past_held_settled_ = false;
  bool pending_ = false;
};

}  // namespace calc::batch
