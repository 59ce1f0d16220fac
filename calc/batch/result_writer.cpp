#include "calc/batch/result_writer.h"

#include <cmath>
#include <cstdint>

#include "console/numbers/shortest_decimal.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

constexpr std::string_view kNames[] = {"profile", "N",    "H",       "B",      "Z",    "VM",
                                       "ALFA",    "BETA", "covered", "status", "notes"};

}  // namespace

std::string csv_header(std::span<const std::string_view> names, char separator) {
  std::string line;
  for (const std::string_view name : names) {
    if (!line.empty()) line += separator;
    line += name;
  }
  return line + '\n';
}

void append_csv_text(std::string& line, std::string_view text, char separator) {
  if (text.find_first_of(std::string{separator, '"'}) == std::string::npos) {
    line += text;
    return;
  }
  line += '"';
  for (const char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

void append_json_string(std::string& line, std::string_view text) {
  line += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') line += '\\';
    line += c;
  }
  line += '"';
}

ResultWriter::ResultWriter(console::ByteSink& out, Format format, char separator, char decimal_mark)
    : out_(out), format_(format), separator_(separator), decimal_mark_(decimal_mark) {}

void ResultWriter::header() {
  if (format_ == Format::kJson) return;
  out_.write(csv_header(kNames, separator_));
}

void ResultWriter::field(std::string_view text, bool show) {
  append_csv_text(line_, show ? console::shown(text) : std::string(text), separator_);
}

void ResultWriter::notes(std::span<const std::string> notes) {
  joined_.clear();
  for (const std::string& note : notes) {
    if (!joined_.empty()) joined_ += "; ";
    joined_ += note;
  }
  if (format_ == Format::kJson) {
    append_json_string(line_, joined_);
  } else {
    field(joined_, false);
  }
}

void ResultWriter::number(const std::optional<float>& value) {
  if (value && std::isfinite(*value)) {
    line_ += console::shortest_decimal(*value, format_ == Format::kJson ? '.' : decimal_mark_);
  } else if (format_ == Format::kJson) {
    line_ += "null";
  }
}

void ResultWriter::row(const ResultRow& row) {
  line_.clear();
  const std::optional<float> numbers[] = {row.H,    row.B,    row.Z,      row.VM,
                                          row.ALFA, row.BETA, row.covered};
  if (format_ == Format::kJson) {
    line_ += "{\"profile\":";
    append_json_string(line_, console::shown(row.profile));
    line_ += ",\"N\":" + std::to_string(row.N);
    for (int k = 0; k < 7; ++k) {
      line_ += ",\"";
      line_ += kNames[k + 2];
      line_ += "\":";
      number(numbers[k]);
    }
    line_ += ",\"status\":";
    append_json_string(line_, row.status);
    line_ += ",\"notes\":";
    notes(row.notes);
    line_ += "}\n";
  } else {
    field(row.profile);
    line_ += separator_;
    line_ += std::to_string(row.N);
    for (const std::optional<float>& value : numbers) {
      line_ += separator_;
      number(value);
    }
    line_ += separator_;
    field(row.status, false);
    line_ += separator_;
    notes(row.notes);
    line_ += '\n';
  }
  out_.write(line_);
}

}  // namespace calc::batch
