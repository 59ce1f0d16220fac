/*
 * Cuts a stream of bytes into CSV records and fields through one sliding buffer, in which pos_ is
 * the next unread byte and end_ the end of what was read. Parsing looks at bytes through peek(),
 * which has fill() fetch more when the buffer runs short, so a field may cross any number of
 * reads. start_record() opens a record and next_field() takes its fields until it returns false.
 * take_separator_line() or find_separator() settles separator_ before that, the latter by parsing
 * the header once per candidate and going back to a mark.
 */
#include "calc/batch/csv/csv_reader.h"

#include <algorithm>
#include <cstring>

#include "calc/batch/csv/column_names.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;
// The most of the input that finding the separator looks ahead at.
constexpr std::size_t kLongestLookAhead = std::size_t{4} << 20;
// How much of a "sep=" line a reason quotes.
constexpr std::size_t kLongestNamed = 20;

}  // namespace

CsvReader::CsvReader(console::ByteSource& in, char separator) : in_(in), separator_(separator) {
  buf_.resize(kChunk);
}

// Room is made first by sliding the kept bytes to the front, then by growing the buffer. Both move
// bytes, so pos_, end_ and keep_from_ are offsets shifted together, and no pointer into buf_ may
// be held across a call. kNoMark is the largest size_t, so without a mark the minimum is pos_
// itself.
bool CsvReader::fill(std::size_t wanted) {
  while (end_ - pos_ < wanted) {
    if (at_input_end_) return false;
    if (buf_.size() - end_ < kChunk / 2) {
      const std::size_t from = std::min(pos_, keep_from_);
      if (from > 0) {
        std::memmove(buf_.data(), buf_.data() + from, end_ - from);
        end_ -= from;
        pos_ -= from;
        if (keep_from_ != kNoMark) keep_from_ -= from;
      }
      if (buf_.size() - end_ < kChunk / 2) {
        // Bytes from the mark on cannot be dropped, so a long header makes the buffer grow. Past
        // the limit peek() gives -1 as at the end of the input, but at_input_end_ stays false, so
        // reading goes on normally after the look ahead.
        if (keep_from_ != kNoMark && buf_.size() >= kLongestLookAhead) return false;
        buf_.resize(buf_.size() + kChunk);
      }
    }
    const std::size_t n = in_.read(buf_.data() + end_, buf_.size() - end_);
    if (n == 0) {
      at_input_end_ = true;
      return false;
    }
    end_ += n;
  }
  return true;
}

bool CsvReader::take_line_end() {
  const int c = peek();
  if (c == '\n') {
    ++pos_;
  } else if (c == '\r' && peek(1) == '\n') {
    pos_ += 2;
  } else {
    return false;
  }
  ++line_;
  return true;
}

void CsvReader::skip_to_record() {
  if (!bom_checked_) {
    bom_checked_ = true;
    if (peek() == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF) pos_ += 3;
  }
  while (take_line_end()) {
  }
}

CsvReader::SeparatorLine CsvReader::take_separator_line() {
  SeparatorLine taken;
  skip_to_record();
  static constexpr std::string_view kSep = "sep=";
  // The prefix is matched by peeking, so a header that merely begins like it, as "set", is left
  // whole for the next call.
  for (std::size_t k = 0; k < kSep.size(); ++k) {
    const int c = peek(k);
    if (c < 0 || (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kSep[k]) return taken;
  }
  taken.given = true;
  const long line = line_;
  pos_ += kSep.size();
  std::string named;
  while (!take_line_end()) {
    const int c = peek();
    if (c < 0) break;
    ++pos_;
    // One byte beyond the quoted length may be kept: at size 20 a byte is still added, at 21 the
    // rest of the line is only consumed.
    if (named.size() <= kLongestNamed) named += static_cast<char>(c);
  }
  const std::string reason = "line " + std::to_string(line) +
                             ": \"sep=" + console::shown_excerpt(named, kLongestNamed) +
                             "\" names ";
  const char c = named.empty() ? '\0' : named[0];
  const bool letter_or_digit =
      (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  // Characters, as UTF-8 has them: the bytes that do not go on a sequence.
  const auto characters = std::count_if(named.begin(), named.end(), [](char b) {
    // Continuation bytes have the form 10xxxxxx. A two-byte letter such as C3 A9 thus counts as
    // one character and gets the reason for an unfit separator, not the one for too many
    // characters.
    return (static_cast<unsigned char>(b) & 0xC0u) != 0x80u;
  });
  if (named.empty()) {
    taken.fault = reason + "no separator";
  } else if (characters > 1) {
    taken.fault = reason + "more than one character as the separator";
  } else if (c == '\t' || (c > ' ' && c < 127 && c != '"' && c != '.' && c != '+' && c != '-' &&
                           !letter_or_digit)) {
    taken.separator = separator_ = c;
  } else {
    taken.fault = reason + "a separator that cannot stand between numbers";
  }
  return taken;
}

char CsvReader::find_separator(const std::vector<std::string>& wanted) {
  while (in_record_)
    next_field(nullptr);
  skip_to_record();
  keep_from_ = pos_;
  const long line = line_;
  char best = ',';
  std::size_t best_found = 0;
  CsvField field;
  for (const char candidate : {',', ';', '\t'}) {
    separator_ = candidate;
    // The mark is read afresh for each candidate, because fill() may have moved it along with the
    // bytes.
    pos_ = keep_from_;
    line_ = line;
    in_record_ = false;
    std::vector<bool> found(wanted.size());
    if (start_record()) {
      while (next_field(&field)) {
        for (std::size_t k = 0; k < wanted.size(); ++k)
          if (column_named(field.text, wanted[k])) found[k] = true;
      }
    }
    const auto count = static_cast<std::size_t>(std::count(found.begin(), found.end(), true));
    // Only a strictly greater count wins, so a tie stays with the earlier candidate. For wanted V
    // and H, the header "V;H" gives 0 with ',' and 2 with ';', so ';' is taken; a header "V" gives
    // 1 with each and stays with ','.
    if (count > best_found) {
      best = candidate;
      best_found = count;
    }
  }
  pos_ = keep_from_;
  keep_from_ = kNoMark;
  line_ = line;
  in_record_ = false;
  separator_ = best;
  return best;
}

bool CsvReader::start_record() {
  // A caller may leave a record half read: its remaining fields are consumed here unheld.
  while (in_record_)
    next_field(nullptr);
  skip_to_record();
  if (peek() < 0) return false;
  in_record_ = true;
  record_empty_ = true;
  column_ = 0;
  return true;
}

void CsvReader::keep(CsvField* field, char c) {
  if (field == nullptr) return;
  if (field->text.size() < kLongestField) {
    field->text += c;
  } else if (field->fault == CsvField::Fault::kNone) {
    field->fault = CsvField::Fault::kTooLong;
  }
}

// The call that takes the last field returns true and clears in_record_; the call after it returns
// false. A separator leaves in_record_ set, so "a," gives two fields, the second empty.
bool CsvReader::next_field(CsvField* field) {
  if (!in_record_) return false;
  ++column_;
  if (field != nullptr) {
    field->text.clear();
    field->line = line_;
    field->column = column_;
    field->quoted = false;
    field->fault = CsvField::Fault::kNone;
  }
  if (peek() == '"') {
    ++pos_;
    record_empty_ = false;
    if (field != nullptr) field->quoted = true;
    for (;;) {
      const int c = peek();
      if (c < 0) {
        if (field != nullptr) field->fault = CsvField::Fault::kUnclosed;
        in_record_ = false;
        return true;
      }
      ++pos_;
      if (c == '"') {
        // A second quote directly after the first is consumed and one is kept, so "a""b" in quotes
        // gives a"b. A lone quote ends the quoted part, and the loop below looks for the
        // separator.
        if (peek() != '"') break;
        ++pos_;
      } else if (c == '\n') {
        ++line_;
      }
      keep(field, static_cast<char>(c));
    }
  }
  for (;;) {
    // A run of ordinary characters at once.
    std::size_t run = pos_;
    // The scan stays within the bytes already read. An empty run therefore means a separator, CR,
    // LF or the end of the buffer, and the peek() below tells which, filling the buffer if needed.
    while (run < end_ && buf_[run] != separator_ && buf_[run] != '\n' && buf_[run] != '\r')
      ++run;
    if (run > pos_) {
      record_empty_ = false;
      if (field != nullptr) {
        if (field->quoted) {
          if (field->fault == CsvField::Fault::kNone) field->fault = CsvField::Fault::kAfterQuote;
        } else {
          // With 1,048,570 bytes held and a run of 10, room is 6: six bytes are added, the field
          // is marked too long, and the whole run is still consumed.
          const std::size_t room = kLongestField - std::min(kLongestField, field->text.size());
          field->text.append(buf_.data() + pos_, std::min(room, run - pos_));
          if (run - pos_ > room && field->fault == CsvField::Fault::kNone)
            field->fault = CsvField::Fault::kTooLong;
        }
      }
      pos_ = run;
      continue;
    }
    const int c = peek();
    if (c < 0) {
      in_record_ = false;
      return true;
    }
    if (c == separator_) {
      ++pos_;
      return true;
    }
    if (take_line_end()) {
      in_record_ = false;
      return true;
    }
    if (c != '\r') continue;  // the run goes on in what was read since
    // A CR that no LF follows.
    ++pos_;
    record_empty_ = false;
    if (field == nullptr || !field->quoted) {
      keep(field, '\r');
    } else if (field->fault == CsvField::Fault::kNone) {
      field->fault = CsvField::Fault::kAfterQuote;
    }
  }
}

}  // namespace calc::batch
