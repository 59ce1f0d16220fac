/*
 * Words the faults found in a CSV field, and in the number read from one, as reasons for a person
 * to read. Both reason functions switch on the fault code and return an empty string for kNone, so
 * an empty result means there is nothing to report. The place in the file is worded separately and
 * ends in ": ", ready for a reason to follow it.
 */
#include "calc/batch/field_reasons.h"

#include "console/errors.h"
#include "console/shown_text.h"

namespace calc::batch {

std::string field_place(std::string_view file, long line, int column) {
  return std::string(file) + "line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": ";
}

std::string field_fault_reason(const CsvField& f, std::string_view name) {
  switch (f.fault) {
    case CsvField::Fault::kTooLong:
      return std::string(name) + ": longer than " + std::to_string(kLongestField) + " bytes";
    case CsvField::Fault::kUnclosed:
      return std::string(name) + ": the quoted field is not closed";
    case CsvField::Fault::kAfterQuote:
      return std::string(name) + ": text after the closing quote";
    case CsvField::Fault::kNone:
      break;
  }
  return {};
}

std::string number_fault_reason(const FieldNumber& n, const CsvField& f, std::string_view name) {
  // Used only by the faults that quote the field, as in: Y "1.5": a point where the decimal mark
  // is the comma.
  const std::string text =
      std::string(name) + " \"" + console::shown_excerpt(f.text, kQuotedLength) + "\"";
  switch (n.fault) {
    case FieldNumber::Fault::kEmpty:
      return std::string(name) + " is empty";
    case FieldNumber::Fault::kTooLong:
      return std::string(name) + ": longer than " + std::to_string(kLongestAnswer) + " characters";
    case FieldNumber::Fault::kNotANumber:
      return text + " is not a number";
    case FieldNumber::Fault::kPointWithCommaMark:
      return text + ": a point where the decimal mark is the comma";
    case FieldNumber::Fault::kReadingError:
      return text + ": " + std::string(console::message_catalogue(n.error));
    case FieldNumber::Fault::kNone:
      break;
  }
  return {};
}

}  // namespace calc::batch
