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

ResultWriter::ResultWriter(console::ByteSink& out, Format format, char separator, char decimal_mark,
                           bool full_depth)
    : out_(out),
      format_(format),
      separator_(separator),
      decimal_mark_(decimal_mark),
      full_depth_(full_depth) {}

void ResultWriter::header() {
  if (format_ == Format::kJson) return;
  line_.clear();
  const auto add = [this](std::string_view name) {
    if (!line_.empty()) line_ += separator_;
    line_ += name;
  };
  for (std::size_t k = 0; k < kNotes; ++k)
    add(kNames[k]);
  if (full_depth_) {
    for (const std::string_view name : kFullDepthNames)
      add(name);
  }
  add(kNames[kNotes]);
  line_ += '\n';
  out_.write(line_);
}

void ResultWriter::field(std::string_view text, bool show) {
  // Shown text holds no CR, LF or other control character: only the separator and the quote
  // call for quotes.
  const std::string shown_text = show ? console::shown(text) : std::string(text);
  if (shown_text.find_first_of(std::string{separator_, '"'}) == std::string::npos) {
    line_ += shown_text;
    return;
  }
  line_ += '"';
  for (const char c : shown_text) {
    if (c == '"') line_ += '"';
    line_ += c;
  }
  line_ += '"';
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

void ResultWriter::number(const std::optional<double>& value) {
  if (value && std::isfinite(*value)) {
    line_ += console::shortest_double(*value, format_ == Format::kJson ? '.' : decimal_mark_);
  } else if (format_ == Format::kJson) {
    line_ += "null";
  }
}

void ResultWriter::full_depth(const FullDepthColumns* full) {
  const bool json = format_ == Format::kJson;
  const std::string_view* name = kFullDepthNames;
  const auto next = [&] {
    if (json) {
      line_ += ",\"";
      line_ += *name++;
      line_ += "\":";
    } else {
      line_ += separator_;
    }
  };
  if (!full) {
    for (std::size_t k = 0; k < std::size(kFullDepthNames); ++k) {
      next();
      if (json) line_ += "null";
    }
    return;
  }
  for (const std::string_view text : {full->top, full->bottom}) {
    next();
    if (json) {
      append_json_string(line_, text);
    } else {
      field(text, false);
    }
  }
  const std::optional<double> numbers[] = {full->exponent, full->VM,   full->ALFA,   full->BETA,
                                           full->Q,        full->u_VM, full->u_ALFA, full->u_BETA};
  static_assert(2 + std::size(numbers) == std::size(kFullDepthNames));
  for (const std::optional<double>& value : numbers) {
    next();
    number(value);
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
    if (full_depth_) full_depth(row.full);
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
    if (full_depth_) full_depth(row.full);
    line_ += separator_;
    notes(row.notes);
    line_ += '\n';
  }
  out_.write(line_);
}

}  // namespace calc::batch
