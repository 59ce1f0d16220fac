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
//
// With --extrapolate ten columns more stand between status and notes:
// top,bottom,exponent,VM_full,ALFA_full,BETA_full,Q_full,u_VM,u_ALFA,u_BETA, each number the
// shortest decimal that reads back to its double; for a profile not extended all ten are empty
// (null in JSON).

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

// A profile over its whole depth, as its row gives it: the laws taken, the exponent used, the
// coefficients, and their spread over the methods when it is known.
struct FullDepthColumns {
  std::string_view top, bottom;
  double exponent = 0, VM = 0, ALFA = 0, BETA = 0, Q = 0;
  std::optional<double> u_VM, u_ALFA, u_BETA;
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
  // With the columns over the whole depth: the profile's, or none when it was not extended.
  const FullDepthColumns* full = nullptr;
};

// The pieces of the batch form's rows, for its writers: the CSV header line of `names`; a
// CSV text field, quoted when it holds the separator or a quote; a JSON string. The text is
// shown text (console/shown_text.h) or the program's own: it holds no control character.
std::string csv_header(std::span<const std::string_view> names, char separator);
void append_csv_text(std::string& line, std::string_view text, char separator);
void append_json_string(std::string& line, std::string_view text);

class ResultWriter {
 public:
  // `full_depth`: the rows hold the columns over the whole depth.
  ResultWriter(Format format, char separator, char decimal_mark, bool full_depth = false);
  // The CSV header line; empty for JSON Lines.
  std::string header() const;
  // The row's line, its line end included.
  std::string row(const ResultRow& row) const;

 private:
  // A text field: shown (console/shown_text.h) unless it is the program's own safe text.
  void field(std::string& line, std::string_view text, bool show = true) const;
  void notes(std::string& line, std::span<const std::string> notes) const;
  void number(std::string& line, const std::optional<float>& value) const;
  void number(std::string& line, const std::optional<double>& value) const;
  // The columns over the whole depth, after a separator each (a comma in JSON, the key before).
  void full_depth(std::string& line, const FullDepthColumns* full) const;

  Format format_;
  char separator_;
  char decimal_mark_;
  bool full_depth_;
};

}  // namespace calc::batch
