/*
 * Passes a byte stream on as UTF-8, deciding its encoding as the bytes come. read() copies runs of
 * ASCII straight from raw_ and hands each byte from 128 up to take_other(), which either passes a
 * UTF-8 sequence through or converts one Windows-1252 byte. The first such byte settles the
 * matter: after a valid sequence the text stays UTF-8, otherwise encoding_ changes once and for
 * good. What does not fit the caller's buffer waits in held_ for the next read.
 */
#include "calc/batch/csv/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/utf8.h"

namespace calc::batch {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// Windows-1252 from 0x80 to 0x9F; the five codes it leaves unassigned stand for the C1 controls
// of the same number, as from 0xA0 up every code is its own code point.
constexpr std::uint16_t kFrom80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The UTF-8 form of a code point below U+10000.
std::size_t utf8_form(std::uint32_t code, char* to) {
  if (code < 0x80) {
    to[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    to[0] = static_cast<char>(0xC0 | (code >> 6));
    to[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  to[0] = static_cast<char>(0xE0 | (code >> 12));
  to[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  to[2] = static_cast<char>(0x80 | (code & 0x3F));
  return 3;
}

}  // namespace

Utf8Text::Utf8Text(console::ByteSource& in, Tell tell) : in_(in), tell_(std::move(tell)) {
  raw_.resize(kChunk);
}

long Utf8Text::line() {
  line_ += std::count(raw_.data() + counted_, raw_.data() + pos_, '\n');
  counted_ = pos_;
  return line_;
}

void Utf8Text::fill(std::size_t wanted) {
  // Line ends among the consumed bytes have to be counted before the move below overwrites them.
  line();
  counted_ = 0;
  if (pos_ > 0) {
    std::memmove(raw_.data(), raw_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  while (end_ < wanted && !at_input_end_) {
    const std::size_t n = in_.read(raw_.data() + end_, raw_.size() - end_);
    if (n == 0) at_input_end_ = true;
    end_ += n;
  }
}

void Utf8Text::emit(const char* bytes, std::size_t n, char* buf, std::size_t size,
                    std::size_t& out) {
  // With one byte of room, a three-byte form puts one byte in buf and two in held_. Overwriting
  // held_ loses nothing, because read() empties it before it takes another character.
  const std::size_t now = std::min(n, size - out);
  std::memcpy(buf + out, bytes, now);
  out += now;
  std::memcpy(held_, bytes + now, n - now);
  held_from_ = 0;
  held_to_ = n - now;
}

bool Utf8Text::take_other(char* buf, std::size_t size, std::size_t& out) {
  // A sequence cut by the end of what was read: the rest is waited for only when nothing else
  // can be handed over first.
  const std::size_t wanted = std::max<std::size_t>(1, console::utf8_sequence_length(raw_[pos_]));
  if (end_ - pos_ < wanted && !at_input_end_) {
    // Returning here lets read() hand over what it has instead of waiting on the input. The next
    // read comes back to the same byte with nothing in buf and fills then.
    if (out > 0) return false;
    fill(wanted);
  }
  std::uint32_t code = 0;
  const std::size_t length = console::utf8_sequence({raw_.data() + pos_, end_ - pos_}, code);
  const long here = line();
  const auto at = [here] { return "line " + std::to_string(here); };
  if (encoding_ == Encoding::kUtf8) {
    if (length > 0) {
      if (utf8_line_ == 0) utf8_line_ = here;
      emit(raw_.data() + pos_, length, buf, size, out);
      pos_ += length;
      return true;
    }
    // UTF-8 has been seen already, so the odd byte goes out unchanged and the encoding stays.
    if (utf8_line_ != 0) {
      tell_mixing(at() + ": not UTF-8, though line " + std::to_string(utf8_line_) +
                  " is: the text mixes encodings, read as UTF-8 (the other bytes shown as \\xNN)");
      emit(raw_.data() + pos_, 1, buf, size, out);
      ++pos_;
      return true;
    }
    // The byte that caused the change is not consumed yet; it goes on to the conversion below.
    encoding_ = Encoding::kWindows1252;
    switched_line_ = here;
    tell_("not UTF-8, read as Windows-1252");
  }
  if (length > 1) {
    tell_mixing(at() + ": UTF-8, though line " + std::to_string(switched_line_) +
                " is not: the text mixes encodings, read as Windows-1252 throughout");
  }
  // The byte is at least 0x80 here, as read() stops its ASCII run only at such bytes, so the table
  // index cannot go below 0. From 0xA0 up the byte is its own code point: 0xE9 becomes C3 A9.
  const auto b = static_cast<std::uint8_t>(raw_[pos_]);
  char form[3];
  emit(form, utf8_form(b < 0xA0 ? kFrom80[b - 0x80] : b, form), buf, size, out);
  ++pos_;
  return true;
}

void Utf8Text::tell_mixing(const std::string& reason) {
  // Both kinds of mixing share this flag, so one reason at most is given for a text.
  if (mixing_told_) return;
  mixing_told_ = true;
  tell_(reason);
}

std::size_t Utf8Text::read(char* buf, std::size_t size) {
  std::size_t out = 0;
  while (held_from_ < held_to_ && out < size)
    buf[out++] = held_[held_from_++];
  while (out < size) {
    if (pos_ == end_) {
      // Input is asked for only while buf is empty, so for a size above 0 a result of 0 means the
      // end of the text.
      if (out > 0 || at_input_end_) break;
      fill(1);
      if (end_ == 0) break;
    }
    // A run of ASCII at once, eight bytes at a time while they last.
    const char* from = raw_.data() + pos_;
    const std::size_t room = std::min(size - out, end_ - pos_);
    std::size_t run = 0;
    for (std::uint64_t word; run + 8 <= room; run += 8) {
      std::memcpy(&word, from + run, 8);
      // The mask tests the top bit of each of the eight bytes, whatever the byte order; the loop
      // below then finds the exact byte.
      if ((word & 0x8080808080808080ULL) != 0) break;
    }
    while (run < room && static_cast<std::uint8_t>(from[run]) < 0x80)
      ++run;
    std::memcpy(buf + out, from, run);
    out += run;
    pos_ += run;
    // Either buf is full or raw_ is used up, and the top of the loop tells which. A shorter run
    // stopped at a byte from 128 up.
    if (run == room) continue;
    if (!take_other(buf, size, out)) break;
  }
  return out;
}

}  // namespace calc::batch
