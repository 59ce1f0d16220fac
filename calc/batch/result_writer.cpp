/*
 * Builds the text of a header line and of one result line, in CSV or JSON Lines, by appending
 * piece by piece to a string. The two name arrays fix the column order: header() lists them, while
 * row() and full_depth() append values in the same sequence, so a column added or moved must
 * change in both places. CSV values match their names by position alone, whereas JSON writes the
 * key beside each value.
 */
#include "calc/batch/result_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console/numbers/shortest_decimal.h"
#include "console/numbers/shortest_double.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

// row() reaches the names from H to covered by index, and kNotes takes the last entry, so notes
// must stay at the end.
constexpr std::string_view kNames[] = {"profile", "N",    "H",       "B",      "Z",    "VM",
                                       "ALFA",    "BETA", "covered", "status", "notes"};
constexpr std::size_t kNotes = std::size(kNames) - 1;
constexpr std::string_view kFullDepthNames[] = {"top",       "bottom",    "exponent", "VM_full",
                                                "ALFA_full", "BETA_full", "Q_full",   "u_VM",
                                                "u_ALFA",    "u_BETA"};

}  // namespace

std::string csv_header(std::span<const std::string_view> names, char separator) {
  std::string line;
  for (const std::string_view name : names) {
    // An empty line marks the first name, which therefore must not be empty itself.
    if (!line.empty()) line += separator;
    line += name;
  }
  return line + '\n';
}

void append_csv_text(std::string& line, std::string_view text, char separator) {
  // With ';' as separator, a;b"c becomes "a;b""c": the whole field is quoted and the inner quote
  // doubled.
  if (std::none_of(text.begin(), text.end(), [&](char c) { return c == separator || c == '"'; })) {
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

ResultWriter::ResultWriter(Format format, char separator, char decimal_mark, bool full_depth)
    : format_(format),
      separator_(separator),
      decimal_mark_(decimal_mark),
      full_depth_(full_depth) {}

std::string ResultWriter::header() const {
  if (format_ == Format::kJson) return {};
  // Stops short of notes, so that the full-depth names can go between status and it.
  std::vector<std::string_view> names(std::begin(kNames), std::begin(kNames) + kNotes);
  if (full_depth_)
    names.insert(names.end(), std::begin(kFullDepthNames), std::end(kFullDepthNames));
  names.push_back(kNames[kNotes]);
  return csv_header(names, separator_);
}

void ResultWriter::field(std::string& line, std::string_view text, bool show) const {
  // Shown text holds no CR, LF or other control character: only the separator and the quote
  // call for quotes.
  if (show) {
    append_csv_text(line, console::shown(text), separator_);
  } else {
    append_csv_text(line, text, separator_);
  }
}

void ResultWriter::notes(std::string& line, std::span<const std::string> notes) const {
  std::string joined;
  for (const std::string& note : notes) {
    // Notes "a" and "b" give a; b, which a CSV with ';' as separator then puts in quotes.
    if (!joined.empty()) joined += "; ";
    joined += note;
  }
  if (format_ == Format::kJson) {
    append_json_string(line, joined);
  } else {
    field(line, joined, false);
  }
}

void ResultWriter::number(std::string& line, const std::optional<float>& value) const {
  // JSON has no NaN or infinity, so a non-finite value is written like a missing one: null, or an
  // empty CSV field.
  if (value && std::isfinite(*value)) {
    line += console::shortest_decimal(*value, format_ == Format::kJson ? '.' : decimal_mark_);
  } else if (format_ == Format::kJson) {
    line += "null";
  }
}

void ResultWriter::number(std::string& line, const std::optional<double>& value) const {
  if (value && std::isfinite(*value)) {
    line += console::shortest_double(*value, format_ == Format::kJson ? '.' : decimal_mark_);
  } else if (format_ == Format::kJson) {
    line += "null";
  }
}

void ResultWriter::full_depth(std::string& line, const FullDepthColumns* full) const {
  const bool json = format_ == Format::kJson;
  const std::string_view* name = kFullDepthNames;
  // Opens one column. In JSON each call also moves on to the next name, so it must run once per
  // value, in array order.
  const auto next = [&] {
    if (json) {
      line += ",\"";
      line += *name++;
      line += "\":";
    } else {
      line += separator_;
    }
  };
  // All ten columns are still written, so that the notes stay under their own CSV heading.
  if (!full) {
    for (std::size_t k = 0; k < std::size(kFullDepthNames); ++k) {
      next();
      if (json) line += "null";
    }
    return;
  }
  for (const std::string_view text : {full->top, full->bottom}) {
    next();
    if (json) {
      append_json_string(line, text);
    } else {
      field(line, text, false);
    }
  }
  // Only the three spreads can be empty here; a plain double always converts to a filled optional.
  const std::optional<double> numbers[] = {full->exponent, full->VM,   full->ALFA,   full->BETA,
                                           full->Q,        full->u_VM, full->u_ALFA, full->u_BETA};
  // Checks the count alone, 2 + 8 = 10; the order must be kept by hand.
  static_assert(2 + std::size(numbers) == std::size(kFullDepthNames));
  for (const std::optional<double>& value : numbers) {
    next();
    number(line, value);
  }
}

std::string ResultWriter::row(const ResultRow& row) const {
  std::string line;
  line.reserve(full_depth_ ? 320 : 128);
  const std::optional<float> numbers[] = {row.H,    row.B,    row.Z,      row.VM,
                                          row.ALFA, row.BETA, row.covered};
  if (format_ == Format::kJson) {
    line += "{\"profile\":";
    append_json_string(line, console::shown(row.profile));
    line += ",\"N\":" + std::to_string(row.N);
    for (int k = 0; k < 7; ++k) {
      line += ",\"";
      // The first two names, profile and N, are written above: k = 0 gives H and k = 6 gives
      // covered.
      line += kNames[k + 2];
      line += "\":";
      number(line, numbers[k]);
    }
    line += ",\"status\":";
    append_json_string(line, row.status);
    if (full_depth_) full_depth(line, row.full);
    line += ",\"notes\":";
    notes(line, row.notes);
    line += "}\n";
  } else {
    field(line, row.profile);
    line += separator_;
    line += std::to_string(row.N);
    for (const std::optional<float>& value : numbers) {
      line += separator_;
      number(line, value);
    }
    line += separator_;
    field(line, row.status, false);
    if (full_depth_) full_depth(line, row.full);
    line += separator_;
    notes(line, row.notes);
    line += '\n';
  }
  return line;
}

}  // namespace calc::batch
