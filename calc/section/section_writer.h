#pragma once
// The answer of --section on standard output: one row a section, as CSV in the input's own
// form (separator and decimal mark), or as JSON Lines, one object a section:
//
//   section,verticals,points,width,area,Q,V,ALFA,BETA,ALFA_across,max_panel_share,
//   u_Q,u_ALFA,u_BETA,status,notes
//
// Each number the shortest decimal that reads back to its double (console/numbers/
// shortest_double.h), laid out as the profiles' rows write theirs; what is not known empty in
// CSV and null in JSON. A CSV field is quoted when it holds the separator or a quote; lines end
// in LF.

#include <string>
#include <string_view>

#include "calc/batch/result_writer.h"
#include "calc/section/section.h"
#include "console/byte_sink.h"

namespace calc::section {

class SectionWriter {
 public:
  SectionWriter(console::ByteSink& out, batch::Format format, char separator, char decimal_mark);
  // The CSV header line; nothing for JSON Lines.
  void header();
  // `name` as read (shown again with every control character escaped); the status is "ok" or
  // "error: " and the result's fault.
  void row(std::string_view name, const SectionResult& result);

 private:
  void text(std::string_view key, std::string_view text, bool show);
  void number(std::string_view key, const double* value);
  void count(std::string_view key, std::size_t value);
  void start_field(std::string_view key);

  console::ByteSink& out_;
  batch::Format format_;
  char separator_;
  char decimal_mark_;
  std::string line_;
};

}  // namespace calc::section
