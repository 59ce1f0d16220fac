/*
 * Turns bytes from 128 up into keys, either through a table of 128 codes or by collecting a UTF-8
 * sequence. In table mode first() finishes each character at once. In UTF-8 mode it stores the
 * lead byte's bits, and next() adds the continuation bytes until none is left to come.
 */
#include "platform/keys/key_text.h"

#include "platform/charset/cp437.h"
#include "platform/charset/cp437_charset.h"
#include "platform/keys/key_codes.h"

namespace platform {

using console::Key;
using console::KeyName;

TextDecoder::TextDecoder(bool utf8) : utf8_(utf8) {
  if (utf8_) return;
  for (int b = 128; b < 256; ++b) {
    const std::optional<std::uint8_t> code = unicode_to_cp437(static_cast<char32_t>(b));
    high_[static_cast<std::size_t>(b - 128)] = code ? *code : -1;
  }
}

void TextDecoder::use_charset(const Cp437Charset& charset) {
  utf8_ = false;
  // A half-read UTF-8 character is dropped, since its remaining bytes would now be read as single
  // characters.
  left_ = 0;
  for (int b = 128; b < 256; ++b) {
    const std::optional<std::uint8_t> code = charset.typed(static_cast<std::uint8_t>(b));
    high_[static_cast<std::size_t>(b - 128)] = code ? *code : -1;
  }
}

TextDecoder::Result TextDecoder::first(std::uint8_t b) {
  if (!utf8_) {
    const int code = high_[b - 128];
    // The same refusal as for a typed Unicode character: unknown, or a glyph at a control code.
    if (code < 32 || code == 127) return {Step::kDone, Key::special(KeyName::kUnmappable)};
    return {Step::kDone, Key::character(static_cast<std::uint8_t>(code))};
  }
  // C0 and C1 are left out because they could only start overlong forms.
  if (b >= 0xC2 && b <= 0xDF) {
    code_point_ = b & 0x1F;
    left_ = 1;
    smallest_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    code_point_ = b & 0x0F;
    left_ = 2;
    smallest_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    code_point_ = b & 0x07;
    left_ = 3;
    smallest_ = 0x10000;
  } else {
    // A stray continuation byte or a lead byte never used.
    return {Step::kDone, Key::special(KeyName::kOther)};
  }
  return {Step::kHeld, Key{}};
}

TextDecoder::Result TextDecoder::next(std::uint8_t b) {
  if ((b & 0xC0) != 0x80) {
    left_ = 0;
    return {Step::kBroken, Key::special(KeyName::kOther)};
  }
  // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
  code_point_ = (code_point_ << 6) | (b & 0x3F);
  if (--left_ > 0) return {Step::kHeld, Key{}};
  // The smallest value for the sequence length exposes overlong forms: E0 80 80 gives 0, below
  // 0x800.
  const bool overlong = code_point_ < smallest_;
  const bool surrogate = code_point_ >= 0xD800 && code_point_ <= 0xDFFF;
  if (overlong || surrogate || code_point_ > 0x10FFFF) {
    return {Step::kDone, Key::special(KeyName::kOther)};
  }
  return {Step::kDone, typed_key(code_point_)};
}

}  // namespace platform
