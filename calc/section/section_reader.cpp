/*
 * Turns CSV records into rows of numbers and marks where each section starts. The constructor
 * reads the header and throws HeaderFault when its columns cannot be used, so next() works with a
 * settled set of columns. next() advances columns_ by one record, decides whether a section
 * begins, then has take_row convert the fields through take_number. A bad field is left in
 * record.fault and the following call reads on.
 */
#include "calc/section/section_reader.h"

#include <string_view>

#include "calc/batch/csv/field_reasons.h"
#include "console/utf8.h"

namespace calc::section {

namespace {

using batch::CsvField;
using batch::FieldNumber;

// The names of the columns, in the order of SectionReader::Named.
constexpr std::string_view kNames[] = {"section", "station", "depth", "Y", "D", "V"};
constexpr std::string_view kNeeds = "it needs station, depth, Y or D, and V";

bool blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

SectionReader::SectionReader(console::ByteSource& in, std::string file)
    : csv_(in), file_(std::move(file)), columns_(kNames) {
  // The values of Named serve both as column numbers for columns_ and as indexes into kNames, so
  // the two lists must grow together.
  static_assert(std::size(kNames) == kColumns);
  static_assert(kColumns <= batch::RecordColumns::kMostNamed);
  if (std::string reason = columns_.read_header(csv_); !reason.empty())
    throw batch::HeaderFault{std::move(reason)};
  separator_ = columns_.separator();
  const batch::HeaderColumns& header = columns_.header();
  static constexpr std::size_t kNeeded[] = {kStation, kDepth, kV};
  if (std::string reason = header.missing(kNeeded, kNeeds); !reason.empty())
    throw batch::HeaderFault{std::move(reason)};
  const bool heights = columns_.column(kY) != 0, depths = columns_.column(kD) != 0;
  if (!heights && !depths)
    throw batch::HeaderFault{"the header line names no column Y or D (" + std::string(kNeeds) +
                             ")"};
  if (heights && depths) {
    throw batch::HeaderFault{
        "the header line names both Y and D: the points' heights are given one way"};
  }
  // From here on this one value carries the choice: it picks the field to read, its name in faults
  // and, in take_row, from_surface.
  level_ = heights ? kY : kD;
  const std::size_t lengths[] = {kStation, kDepth, static_cast<std::size_t>(level_)};
  if (const std::string reason = header.units_differ(lengths); !reason.empty()) {
    throw batch::HeaderFault{reason + ": the lengths station, depth and " +
                             std::string(kNames[level_]) + " take one unit (nothing is converted)"};
  }
}

std::string SectionReader::place(long line, int column) const {
  return batch::place(file_, line, column);
}

bool SectionReader::take_number(Named k, double& value, SectionRecord& record, bool empty_allowed) {
  const CsvField& f = columns_.field(k);
  const std::string_view name = kNames[k];
  if (!columns_.present(k)) {
    // The line is 0 because place() has already put it in the cause; RowFault::text would
    // otherwise name a line twice.
    record.fault = {
        0, place(columns_.line(), columns_.column(k)) + "no " + std::string(name) + " field"};
    return false;
  }
  if (f.fault != CsvField::Fault::kNone) {
    record.fault = {0, place(f.line, f.column) + batch::field_fault_reason(f.fault, name)};
    return false;
  }
  // False with no fault: the caller must look at record.fault to tell an allowed blank from an
  // error.
  if (empty_allowed && blank(f.text)) return false;
  const FieldNumber& n = last_number_[k].read(f.text, decimal_mark());
  if (n.fault != FieldNumber::Fault::kNone) {
    record.fault = {0, place(f.line, f.column) + batch::number_fault_reason(n, f.text, name)};
    return false;
  }
  value = n.value;
  return true;
}

void SectionReader::take_row(SectionRecord& record) {
  Row& row = record.row;
  row = Row{};
  row.line = columns_.line();
  row.from_surface = level_ == kD;
  const CsvField& name = columns_.field(kSection);
  if (columns_.present(kSection) && name.fault != CsvField::Fault::kNone) {
    record.fault = {
        0, place(name.line, name.column) + batch::field_fault_reason(name.fault, kNames[kSection])};
    return;
  }
  if (!take_number(kStation, row.station, record) || !take_number(kDepth, row.depth, record))
    return;
  // An empty V is a row with no velocity, whose Y or D may be empty too.
  const CsvField& V = columns_.field(kV);
  // A missing or malformed V does not count as empty; it goes on to the last take_number, which
  // sets the fault.
  const bool no_velocity =
      columns_.present(kV) && V.fault == CsvField::Fault::kNone && blank(V.text);
  // A blank level stays 0 and the row goes on; one that is filled in must still be a number, even
  // with no V.
  if (!take_number(level_, row.level, record, no_velocity) && record.fault) return;
  if (no_velocity) {
    row.has_velocity = false;
    return;
  }
  take_number(kV, row.V, record);
}

bool SectionReader::next(SectionRecord& record) {
  const bool first = first_;
  first_ = false;
  record.fault = {};
  if (!columns_.read(csv_)) {
    if (!first) return false;
    // A file of a header alone is one section with no row.
    record.starts_section = true;
    record.name.clear();
    record.row = Row{};
    record.fault = {0, file_.empty() ? "the file holds no rows" : file_ + "holds no rows"};
    return true;
  }
  const bool named = columns_.present(kSection);
  // A record too short to hold the section field continues the section before it. With the names
  // A, A, B, the first and third records start a section.
  record.starts_section = first || (named && columns_.field(kSection).text != section_);
  if (record.starts_section) {
    // The whole name is kept for comparing, while record.name may be cut: two long names alike up
    // to the cut are still different sections.
    section_ = named ? columns_.field(kSection).text : std::string();
    record.name = console::utf8_prefix(section_, batch::kLongestName);
    if (section_.size() > batch::kLongestName) record.name += "...";
    const long line = columns_.line();
    if (const long met = sections_met_.first_line(section_, line); met != 0) {
      // Only this record carries the fault: the next ones of the same name equal section_, so they
      // start nothing and are read as usual.
      record.fault = {
          line, "section repeated after other sections, first at line " + std::to_string(met)};
      return true;
    }
    if (section_.size() > batch::kLongestName) {
      record.fault = {0, place(line, columns_.column(kSection)) + "section: longer than " +
                             std::to_string(batch::kLongestName) + " bytes"};
      return true;
    }
  }
  take_row(record);
  return true;
}

}  // namespace calc::section
