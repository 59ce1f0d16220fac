#pragma once
// The batch form's answer on standard output: a header and one row a profile, as CSV in the
// input's own form (separator and decimal mark), or as JSON Lines, one object a profile. The
// writer only makes the text, so that rows can be made on worker threads side by side and
// written in input order.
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

class ResultWriter {
 public:
  ResultWriter(Format format, char separator, char decimal_mark);
  // The CSV header line; empty for JSON Lines.
  std::string header() const;
  // The row's line, its line end included.
  std::string row(const ResultRow& row) const;

 private:
  // A text field: shown (console/shown_text.h) unless it is the program's own safe text.
  void field(std::string& line, std::string_view text, bool show = true) const;
  void notes(std::string& line, std::span<const std::string> notes) const;
  void number(std::string& line, const std::optional<float>& value) const;

  Format format_;
  char separator_;
  char decimal_mark_;
};

}  // namespace calc::batch
