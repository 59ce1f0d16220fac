/*
 * Turns the text of a field into a number or the reason why it is none. The text is checked and
 * copied with its decimal mark made a point, then scan_number reads the copy.
 */
#include "calc/batch/csv/field_number.h"

#include "console/numbers/number_scan.h"

namespace calc::batch {

FieldNumber read_field_number(std::string_view field, char decimal_mark) {
  FieldNumber result;
  if (field.find_first_not_of(" \t") == std::string_view::npos) {
    result.fault = FieldNumber::Fault::kEmpty;
    return result;
  }
  // This has to come before the copy, since line holds just kLongestAnswer bytes.
  if (field.size() > kLongestAnswer) {
    result.fault = FieldNumber::Fault::kTooLong;
    return result;
  }
  char line[kLongestAnswer];
  for (std::size_t k = 0; k < field.size(); ++k) {
    const auto c = static_cast<unsigned char>(field[k]);
    if ((c < 32 && c != '\t') || c == 127) {
      result.fault = FieldNumber::Fault::kNotANumber;
      return result;
    }
    // With ',' as the mark, "1,5" is scanned as "1.5", while "1.234" is refused.
    if (decimal_mark != '.' && c == '.') {
      result.fault = FieldNumber::Fault::kPointWithCommaMark;
      return result;
    }
    line[k] = c == static_cast<unsigned char>(decimal_mark) ? '.' : static_cast<char>(c);
  }
  const std::string_view answer(line, field.size());
  const console::NumberScan scan = console::scan_number(answer);
  if (scan.error != 0) {
    result.fault = FieldNumber::Fault::kReadingError;
    result.error = scan.error;
  } else if (scan.stop != answer.size()) {
    // A scan that stops short of the end has left something unread after the number.
    result.fault = FieldNumber::Fault::kNotANumber;
  } else {
    result.value = scan.value;
  }
  return result;
}

}  // namespace calc::batch
