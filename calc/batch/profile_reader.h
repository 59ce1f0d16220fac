#pragma once
// The profiles of a CSV file of measured points: perhaps a line "sep=X" naming the separator,
// then a header naming the columns profile, H, B, Z, Y and V (in any order and any case, each
// with its unit or none; other columns are passed over), then one record a point, the points of
// one profile in consecutive records. Read one profile at a time.

#include <array>
#include <cstddef>
#include <string>

#include "calc/batch/csv/csv_reader.h"
#include "calc/batch/csv/record_columns.h"
#include "calc/batch/field_number.h"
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
  bool next(ProfileInput& profile);

 private:
  // The columns the header names, each the index of its field in a record as kept.
  enum Named : int { kProfile, kH, kB, kZ, kY, kV, kColumns };

  void add_record(ProfileInput& profile);
  // The number in column k of the record, or false with the profile's fault set (unless it has
  // one already).
  bool take_number(Named k, float& value, ProfileInput& profile);
  // "FILE line L, column C: " and "FILE line L: ".
  std::string place(long line, int column) const;
  std::string place(long line) const;

  // The number last read from each column and its field's text.
  struct LastNumber {
    bool known = false;
    std::string text;
    FieldNumber number;
  };

  CsvReader csv_;
  std::string file_;
  char separator_ = ',';
  char shown_mark_ = '.';
  // The name of the profile being read, whole, and every name met in the file.
  std::string group_name_;
  ProfileNames names_;
  RecordColumns columns_;
  std::array<LastNumber, kColumns> last_number_{};
  bool pending_ = false;
};

}  // namespace calc::batch
