#pragma once
// A field of an input file read as a number, as a typed answer would be.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calc::batch {

// A field read as the answer to a number question: what scan_number makes of the whole text, the
// decimal mark first turned into the point. Only a field that the dialogue would take as typed
// is a number: no control character other than the tab, at most 255 characters, nothing
// after the number; with a comma as decimal mark a point is refused (it would be a thousands
// separator there), and an empty or blank field is refused instead of read as 0 (a cell left
// empty is a measurement that is missing).
struct FieldNumber {
  enum class Fault : std::uint8_t {
    kNone,
    kEmpty,
    kTooLong,
    kNotANumber,
    kPointWithCommaMark,
    kReadingError,  // `error`: 6 "Overflow" or 13 "Type mismatch", as the dialogue shows them
  };
  float value = 0;
  Fault fault = Fault::kNone;
  std::uint16_t error = 0;
};

inline constexpr std::size_t kLongestAnswer = 255;

FieldNumber read_field_number(std::string_view field, char decimal_mark);

// The fields of a column whose value repeats row after row (a profile's H, a vertical's
// station): the number last read and its field's text are kept, and a field's text as in the
// row before gives the number it gave there.
class RepeatedField {
 public:
  const FieldNumber& read(std::string_view field, char decimal_mark) {
    if (!known_ || text_ != field) {
      number_ = read_field_number(field, decimal_mark);
      text_ = field;
      known_ = true;
    }
    return number_;
  }

 private:
  bool known_ = false;
  std::string text_;
  FieldNumber number_;
};

}  // namespace calc::batch
