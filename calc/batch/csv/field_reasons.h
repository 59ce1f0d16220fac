#pragma once
// Why a field of an input file could not be taken, as the batch form's reasons say it: the
// place "FILE line L, column C: ", then the column's name and the cause, the field's text
// quoted with every byte from the file shown (console/shown_text.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/batch/csv/csv_reader.h"
#include "calc/batch/csv/field_number.h"

namespace calc::batch {

// How much of a field a reason quotes.
inline constexpr std::size_t kQuotedLength = 40;

// "FILE line L, column C: ", or "FILE line L: " for column 0: a place in a file as reasons name
// it, `file` the file's name with a blank after it when the run reads several files, else empty.
std::string place(std::string_view file, long line, int column = 0);

// The cause of a field's fault as CSV ("V: the quoted field is not closed"); empty for none.
std::string field_fault_reason(CsvField::Fault fault, std::string_view name);

// The cause of a field `text` that is not a number ("V \"abc\" is not a number", "H is
// empty"); empty for none.
std::string number_fault_reason(const FieldNumber& n, std::string_view text, std::string_view name);

}  // namespace calc::batch
