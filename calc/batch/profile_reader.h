#pragma once
// The profiles of a CSV file of measured points: a header naming the columns profile, H, B,
// Z, Y and V (in any order and any case; other columns are passed over), then one record a
// point, the points of one profile in consecutive records. Read one profile at a time.

#include <array>
#include <cstddef>
#include <string>

#include "calc/batch/csv_reader.h"
#include "calc/batch/field_number.h"
#include "calc/batch/record_columns.h"
#include "calc/column.h"
#include "console/byte_source.h"

namespace calc::batch {

// The most points a profile's columns hold (slots 1 to 20).
inline constexpr std::size_t kMostPoints = kSlots - 1;

struct Point {
  float V = 0, Y = 0;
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

 private:
  std::array<Point, kMostPoints> points_{};
};

struct ProfileInput {
  std::string name;
  std::size_t rows = 0;
  float H = 0, B = 0, Z = 0;
  HeldPoints points;
  // Empty, or where the first field that could not be taken is and why:
  // "line L, column C: REASON", every byte from the file in it shown (console/shown_text.h).
  std::string fault;
};

// Thrown when the input cannot be read as such a file at all: no header, or a header without
// one of the columns. `reason` is for the line "quelb: FILE: REASON".
struct HeaderFault {
  std::string reason;
};

class ProfileReader {
 public:
  // Reads the header and finds the separator from it: ',' with the decimal point, ';' with the
  // decimal comma, or a tab with the decimal point.
  explicit ProfileReader(console::ByteSource& in);

  char separator() const { return separator_; }
  char decimal_mark() const { return separator_ == ';' ? ',' : '.'; }

  // The next profile; false after the last. A record whose profile field is missing belongs to
  // the profile before it.
  bool next(ProfileInput& profile);

 private:
  // The columns the header names, each the index of its field in a record as kept.
  enum Named : int { kProfile, kH, kB, kZ, kY, kV, kColumns };

  void add_record(ProfileInput& profile);
  // The number in column k of the record, or false with the profile's fault set.
  bool take_number(Named k, float& value, ProfileInput& profile);

  // The number last read from each column and its field's text.
  struct LastNumber {
    bool known = false;
    std::string text;
    FieldNumber number;
  };

  CsvReader csv_;
  char separator_ = ',';
  RecordColumns columns_;
  std::array<LastNumber, kColumns> last_number_{};
  bool pending_ = false;
};

}  // namespace calc::batch
