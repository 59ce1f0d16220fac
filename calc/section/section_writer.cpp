/*
 * Builds one line for each section in line_, field by field, and hands it to out_ in a single
 * write. row() fixes the order of the fields; text, number and count each begin with start_field,
 * which adds the separator or the JSON key, and then append the value. That order must match
 * kNames, from which the CSV header is written.
 */
#include "calc/section/section_writer.h"

#include <cmath>

#include "console/numbers/shortest_double.h"
#include "console/shown_text.h"

namespace calc::section {

namespace {

constexpr std::string_view kNames[] = {
    "section", "verticals",   "points",          "width", "area",   "Q",      "V",      "ALFA",
    "BETA",    "ALFA_across", "max_panel_share", "u_Q",   "u_ALFA", "u_BETA", "status", "notes"};

}  // namespace

SectionWriter::SectionWriter(console::ByteSink& out, batch::Format format, char separator,
                             char decimal_mark)
    : out_(out), format_(format), separator_(separator), decimal_mark_(decimal_mark) {}

void SectionWriter::header() {
  if (format_ != batch::Format::kJson) out_.write(batch::csv_header(kNames, separator_));
}

void SectionWriter::start_field(std::string_view key) {
  // The first name also marks the beginning of a line: in JSON it opens the object that row()
  // closes, in CSV it gets no separator before it.
  const bool first = key == kNames[0];
  if (format_ == batch::Format::kJson) {
    line_ += first ? "{\"" : ",\"";
    line_ += key;
    line_ += "\":";
  } else if (!first) {
    line_ += separator_;
  }
}

void SectionWriter::text(std::string_view key, std::string_view text, bool show) {
  start_field(key);
  const std::string shown_text = show ? console::shown(text) : std::string(text);
  if (format_ == batch::Format::kJson) {
    batch::append_json_string(line_, shown_text);
  } else {
    batch::append_csv_text(line_, shown_text, separator_);
  }
}

void SectionWriter::number(std::string_view key, const double* value) {
  start_field(key);
  const bool json = format_ == batch::Format::kJson;
  // Null, NaN and infinity all come out as an unknown value; JSON has no number for the last two.
  if (value != nullptr && std::isfinite(*value)) {
    line_ += console::shortest_double(*value, json ? '.' : decimal_mark_);
  } else if (json) {
    line_ += "null";
  }
}

void SectionWriter::count(std::string_view key, std::size_t value) {
  start_field(key);
  line_ += std::to_string(value);
}

void SectionWriter::row(std::string_view name, const SectionResult& r) {
  line_.clear();
  text(kNames[0], name, true);
  count(kNames[1], r.verticals);
  count(kNames[2], r.points);
  const bool computed = r.fault.empty();
  const double* values[] = {&r.width, &r.area, &r.Q,           &r.V,
                            &r.ALFA,  &r.BETA, &r.ALFA_across, &r.max_panel_share};
  // The values follow kNames from index 3: k = 0 is width and k = 7 is max_panel_share at index
  // 10, so the spread starts at 11.
  for (std::size_t k = 0; k < std::size(values); ++k)
    number(kNames[3 + k], computed ? values[k] : nullptr);
  const SectionSpread* spread = computed && r.spread ? &*r.spread : nullptr;
  number(kNames[11], spread != nullptr ? &spread->u_Q : nullptr);
  number(kNames[12], spread != nullptr ? &spread->u_ALFA : nullptr);
  number(kNames[13], spread != nullptr ? &spread->u_BETA : nullptr);
  text(kNames[14], computed ? std::string("ok") : "error: " + r.fault, false);
  text(kNames[15], computed ? r.notes : std::string(), false);
  line_ += format_ == batch::Format::kJson ? "}\n" : "\n";
  out_.write(line_);
}

}  // namespace calc::section
