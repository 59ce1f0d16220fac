/*
 * Builds the wording for a field that could not be taken, from faults that the CSV reader and the
 * number reading have already set. place() gives the front part, ending in a colon and a blank,
 * and one of the two other functions gives the cause to put after it. Nothing here reads or checks
 * a field.
 */
#include "calc/batch/csv/field_reasons.h"

#include "console/errors.h"
#include "console/shown_text.h"

namespace calc::batch {

std::string place(std::string_view file, long line, int column) {
  std::string at = std::string(file) + "line " + std::to_string(line);
  if (column != 0) at += ", column " + std::to_string(column);
  return at + ": ";
}

std::string field_fault_reason(CsvField::Fault fault, std::string_view name) {
  switch (fault) {
    case CsvField::Fault::kTooLong:
      return std::string(name) + ": longer than " + std::to_string(kLongestField) + " bytes";
    case CsvField::Fault::kUnclosed:
      return std::string(name) + ": the quoted field is not closed";
    case CsvField::Fault::kAfterQuote:
      return std::string(name) + ": text after the closing quote";
    case CsvField::Fault::kNone:
      // The empty string stands for no fault, so a caller can test the result itself.
      break;
  }
  return {};
}

std::string number_fault_reason(const FieldNumber& n, std::string_view text,
                                std::string_view name) {
  const std::string quoted =
      std::string(name) + " \"" + console::shown_excerpt(text, kQuotedLength) + "\"";
  switch (n.fault) {
    case FieldNumber::Fault::kEmpty:
      return std::string(name) + " is empty";
    case FieldNumber::Fault::kTooLong:
      return std::string(name) + ": longer than " + std::to_string(kLongestAnswer) + " characters";
    case FieldNumber::Fault::kNotANumber:
      return quoted + " is not a number";
    case FieldNumber::Fault::kPointWithCommaMark:
      return quoted + ": a point where the decimal mark is the comma";
    case FieldNumber::Fault::kReadingError:
      // Of the faults that read_field_number sets, this is the one for which it fills in n.error.
      return quoted + ": " + std::string(console::message_catalogue(n.error));
    case FieldNumber::Fault::kNone:
      break;
  }
  return {};
}

}  // namespace calc::batch
