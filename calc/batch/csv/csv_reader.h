#pragma once
// Comma-separated values as spreadsheets write them (RFC 4180), read a field at a time so that
// no more than one record's kept fields is ever held.
//
// Fields are separated by one separator character; a record ends at LF or CR LF (a CR alone is
// an ordinary character). A field that starts with a double quote runs to the next lone double
// quote, separators, CR and LF included, and "" in it stands for one quote; a quote anywhere
// else is an ordinary character. A UTF-8 byte order mark at the start of the input is dropped.
// Records that hold nothing (an empty line, or only separators) are passed over.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_source.h"

namespace calc::batch {

// The most bytes of a field that are held; the rest of a longer field is passed over.
inline constexpr std::size_t kLongestField = std::size_t{1} << 20;

struct CsvField {
  enum class Fault : std::uint8_t {
    kNone,
    kTooLong,     // longer than kLongestField: text holds its first kLongestField bytes
    kUnclosed,    // a quoted field that the input ends in
    kAfterQuote,  // characters between the closing quote and the separator
  };
  std::string text;
  long line = 0;   // the line the field starts on, from 1
  int column = 0;  // its place in the record, from 1
  bool quoted = false;
  Fault fault = Fault::kNone;
};

class CsvReader {
 public:
  explicit CsvReader(console::ByteSource& in, char separator = ',');

  // A first line "sep=X" (its letters in any case), as spreadsheets write it to name the
  // separator of another locale. Call it first: when the input starts with such a line, the
  // line is passed over and X set as the separator; a line that names no separator, more than
  // one character or one that cannot stand between numbers (a quote, a letter, a digit, a
  // point, a sign) gives the reason, "line 1: ...".
  struct SeparatorLine {
    bool given = false;
    char separator = ',';
    std::string fault;
  };
  SeparatorLine take_separator_line();

  // The separator that the first record, the header, is written with: ';' or a tab when the
  // names of `wanted` (compared without regard to case) come out of it with more of them than
  // with ',', else ','. Looks ahead without consuming, then reads with the separator found:
  // call it before the first record.
  char find_separator(const std::vector<std::string>& wanted);

  // Moves to the next record that holds anything; false at the end of the input.
  bool start_record();
  // The next field of the record into `field` (its text passed over when `field` is null);
  // false when the record has no more fields.
  bool next_field(CsvField* field);
  // After the last field: whether every field of the record was empty and unquoted.
  bool record_empty() const { return record_empty_; }

 private:
  static constexpr std::size_t kNoMark = ~std::size_t{0};
  // Reads until `wanted` bytes stand unread in the buffer; false at the end of the input (or, while
  // looking ahead, past the most that a look ahead holds).
  bool fill(std::size_t wanted);
  // Drops the byte order mark and passes over empty lines.
  void skip_to_record();
  int peek(std::size_t ahead = 0) {
    if (pos_ + ahead >= end_ && !fill(ahead + 1)) return -1;
    return static_cast<unsigned char>(buf_[pos_ + ahead]);
  }
  // Whether a line end (LF or CR LF) starts here; consumes it when it does.
  bool take_line_end();
  void keep(CsvField* field, char c);

  console::ByteSource& in_;
  char separator_;
  std::vector<char> buf_;
  std::size_t pos_ = 0, end_ = 0;
  // While the header is looked ahead at: the first byte that must stay in the buffer.
  std::size_t keep_from_ = kNoMark;
  bool at_input_end_ = false;
  bool bom_checked_ = false;
  long line_ = 1;
  int column_ = 0;
  bool in_record_ = false;
  bool record_empty_ = true;
};

}  // namespace calc::batch
