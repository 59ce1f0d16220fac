#pragma once
// Numbers of the batch form's answers: each single written as the shortest decimal that the
// program's own number reading turns back into the same single, and a field of an input file
// read as a typed answer would be.

#include <cstdint>
#include <string>
#include <string_view>

namespace calc::batch {

// The shortest decimal that scan_number reads back to exactly `value`, with `decimal_mark` as
// its point: plain digits from 1E-05 to below 1E+09 ("0.00015", "1.5833334", "123456790"), else
// one digit, the point and the rest, "E", the sign and two or more exponent digits
// ("1.4E-45", "3.4028235E+38"). A negative zero, which no reading gives, is "-0". `value` is
// finite.
std::string number_text(float value, char decimal_mark = '.');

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

}  // namespace calc::batch
