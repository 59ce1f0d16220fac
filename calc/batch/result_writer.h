#pragma once
// The batch form's answer on standard output: a header and one row a profile, as CSV in the
// input's own form (separator and decimal mark), or as JSON Lines, one object a profile.
//
// CSV: profile,N,H,B,Z,VM,ALFA,BETA,covered,status,notes, each number the shortest decimal that
// reads back to its single, a field quoted when it holds the separator or a quote, lines ending
// in LF; the notes joined with "; ", empty when there are none. JSON: the same names, numbers as
// JSON numbers, a number that is not known as null, the notes joined as in CSV.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/byte_sink.h"

namespace calc::batch {

enum class Format { kCsv, kJson };

// How a profile's row ends.
enum class Outcome {
  kComputed,   // VM, ALFA and BETA are known
  kError,      // the dialogue's run would end with an error for these answers
  kNotRead,    // the file's rows could not be taken as the profile's points
  kUnordered,  // the points' heights go both ways
};

struct ResultRow {
  std::string_view profile;  // as read: shown again with every control character escaped
  std::size_t N = 0;
  std::optional<float> H, B, Z, VM, ALFA, BETA, covered;
  Outcome outcome = Outcome::kComputed;
  // The outcome's text, "ok", "error N: TEXT" or "error: line L, column C: REASON": the
  // program's own, in which every byte from the input is shown already.
  std::string_view status;
  // The program's own words, as the status.
  std::span<const std::string> notes;
};

// The pieces of the batch form's rows, for its writers: the CSV header line of `names`; a
// CSV text field, quoted when it holds the separator or a quote; a JSON string. The text is
// shown text (console/shown_text.h) or the program's own: it holds no control character.
std::string csv_header(std::span<const std::string_view> names, char separator);
void append_csv_text(std::string& line, std::string_view text, char separator);
void append_json_string(std::string& line, std::string_view text);

class ResultWriter {
 public:
  ResultWriter(console::ByteSink& out, Format format, char separator, char decimal_mark);
  // The CSV header line; nothing for JSON Lines.
  void header();
  void row(const ResultRow& row);

 private:
  // A text field: shown (console/shown_text.h) unless it is the program's own safe text.
  void field(std::string_view text, bool show = true);
  void notes(std::span<const std::string> notes);
  void number(const std::optional<float>& value);

  console::ByteSink& out_;
  Format format_;
  char separator_;
  char decimal_mark_;
  std::string line_;
  std::string joined_;
};

}  // namespace calc::batch
