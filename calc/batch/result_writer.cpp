#include "calc/batch/result_writer.h"

#include <cmath>
#include <cstdint>

#include "console/numbers/shortest_decimal.h"
#include "console/numbers/shortest_double.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

constexpr std::string_view kNames[] = {"profile", "N",    "H",       "B",      "Z",    "VM",
                                       "ALFA",    "BETA", "covered", "status", "notes"};
constexpr std::size_t kNotes = std::size(kNames) - 1;
constexpr std::string_view kFullDepthNames[] = {"top",       "bottom",    "exponent", "VM_full",
                                                "ALFA_full", "BETA_full", "Q_full",   "u_VM",
                                                "u_ALFA",    "u_BETA"};

void append_json_string(std::string& to, std::string_view shown_text) {
  to += '"';
  for (const char c : shown_text) {
    if (c == '"' || c == '\\') to += '\\';
    to += c;
  }
  to += '"';
}

}  // namespace

ResultWriter::ResultWriter(Format format, char separator, char decimal_mark, bool full_depth)
    : format_(format),
      separator_(separator),
      decimal_mark_(decimal_mark),
      full_depth_(full_depth) {}

std::string ResultWriter::header() const {
  std::string line;
  if (format_ == Format::kJson) return line;
  const auto add = [&](std::string_view name) {
    if (!line.empty()) line += separator_;
    line += name;
  };
  for (std::size_t k = 0; k < kNotes; ++k)
    add(kNames[k]);
  if (full_depth_) {
    for (const std::string_view name : kFullDepthNames)
      add(name);
  }
  add(kNames[kNotes]);
  line += '\n';
  return line;
}

void ResultWriter::field(std::string& line, std::string_view text, bool show) const {
  // Shown text holds no CR, LF or other control character: only the separator and the quote
  // call for quotes.
  const std::string shown_text = show ? console::shown(text) : std::string(text);
  if (shown_text.find_first_of(std::string{separator_, '"'}) == std::string::npos) {
    line += shown_text;
    return;
  }
  line += '"';
  for (const char c : shown_text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

void ResultWriter::notes(std::string& line, std::span<const std::string> notes) const {
  std::string joined;
  for (const std::string& note : notes) {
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
  const auto next = [&] {
    if (json) {
      line += ",\"";
      line += *name++;
      line += "\":";
    } else {
      line += separator_;
    }
  };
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
  const std::optional<double> numbers[] = {full->exponent, full->VM,   full->ALFA,   full->BETA,
                                           full->Q,        full->u_VM, full->u_ALFA, full->u_BETA};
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
