#pragma once
// The text of an input file as UTF-8, whichever of the two encodings that spreadsheets write it
// is in. A file that is UTF-8 passes unchanged. One that is not is read as Windows-1252 (what a
// spreadsheet in many Western locales saves as "CSV"), each byte from 128 up turned into the
// UTF-8 form of its character. The two read alike while only ASCII has come, so the file is
// read as UTF-8 up to the first byte that is not, and as Windows-1252 from there on: nothing is
// looked ahead at and nothing read before changes.
//
// A file that mixes the two is read on and told: bytes that are not UTF-8 after UTF-8 text stay
// as they are (and are shown as \xNN), UTF-8 after Windows-1252 text is read as Windows-1252
// like the rest.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_source.h"

namespace calc::batch {

class Utf8Text : public console::ByteSource {
 public:
  enum class Encoding { kUtf8, kWindows1252 };
  // Told each thing to say about the file's encoding, once each: "not UTF-8, read as
  // Windows-1252", and where the text mixes the two ("line L: ...").
  using Tell = std::function<void(std::string_view reason)>;

  Utf8Text(console::ByteSource& in, Tell tell);
  std::size_t read(char* buf, std::size_t size) override;
  Encoding encoding() const { return encoding_; }

 private:
  // Reads until `wanted` bytes stand unread (fewer only at the end of the input).
  void fill(std::size_t wanted);
  // The bytes of one character into buf, the rest of them held for the next read.
  void emit(const char* bytes, std::size_t n, char* buf, std::size_t size, std::size_t& out);
  // The character at pos_, whose first byte is from 128 up; false when the rest of it has not
  // come yet and what is in buf goes first.
  bool take_other(char* buf, std::size_t size, std::size_t& out);
  void tell_mixing(const std::string& reason);
  // The line that pos_ is on, from 1: the line ends before it counted as late as this.
  long line();

  console::ByteSource& in_;
  Tell tell_;
  Encoding encoding_ = Encoding::kUtf8;
  std::vector<char> raw_;
  std::size_t pos_ = 0, end_ = 0;
  bool at_input_end_ = false;
  char held_[4] = {};
  std::size_t held_from_ = 0, held_to_ = 0;
  long line_ = 1;
  std::size_t counted_ = 0;  // line_ is the line of raw_[counted_]
  // The line of the first UTF-8 sequence beyond ASCII, and of the first byte that is not UTF-8
  // where the reading turned to Windows-1252.
  long utf8_line_ = 0;
  long switched_line_ = 0;
  bool mixing_told_ = false;
};

}  // namespace calc::batch
