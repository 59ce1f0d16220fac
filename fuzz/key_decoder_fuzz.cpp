// The key decoder on any byte stream, with pauses (timeouts) anywhere in it: every key that
// comes out is one the line editor can be handed, every reply is one of the known kinds, and a
// pause leaves nothing held.
//
// Input: the first byte's bit 0 chooses UTF-8, bit 1 the application keypad (X10 mouse reports),
// bit 2 the KOI8-R set in place of UTF-8 or ISO 8859-1, bit 3 the kitty protocol's key forms,
// bit 4 LF as keypad Enter and bit 5 an answer still due (a pause in the start of one gives it
// up, as the session does); after it the byte 0xFE followed by
// another 0xFE feeds 0xFE, and 0xFE followed by anything else is a pause before that byte.

#include <cstddef>
#include <cstdint>

#include "console/screen/key.h"
#include "fuzz/fuzz_check.h"
#include "platform/charset/cp437_charset.h"
#include "platform/keys/key_decoder.h"

namespace {

constexpr std::uint8_t kPause = 0xFE;

void drain(platform::KeyDecoder& decoder) {
  while (decoder.has_key()) {
    const std::optional<console::Key> key = decoder.next();
    FUZZ_CHECK(key.has_value());
    FUZZ_CHECK(key->name <= console::KeyName::kOther);
    FUZZ_CHECK((key->mods & ~(console::kShift | console::kCtrl | console::kAlt)) == 0);
    if (key->name != console::KeyName::kChar) FUZZ_CHECK(key->code == 0);
  }
  FUZZ_CHECK(!decoder.next().has_value());
  while (decoder.has_reply()) {
    const std::optional<platform::TerminalReply> reply = decoder.next_reply();
    FUZZ_CHECK(reply.has_value());
    FUZZ_CHECK(reply->kind <= platform::TerminalReply::Kind::kCursorShape);
    if (reply->kind == platform::TerminalReply::Kind::kCursorShape) {
      FUZZ_CHECK(reply->value >= -1 && reply->value <= 6);
    }
  }
  FUZZ_CHECK(!decoder.next_reply().has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const platform::Cp437Charset koi8r("KOI8-R");
  platform::KeyDecoder decoder((data[0] & 1) != 0);
  decoder.set_application_keypad((data[0] & 2) != 0);
  if (data[0] & 4) decoder.use_charset(koi8r);
  if (data[0] & 8) decoder.set_key_forms(platform::KeyDecoder::KeyForms::kKittyProtocol);
  decoder.set_line_feed_is_enter((data[0] & 16) != 0);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == kPause && i + 1 < size && data[i + 1] != kPause) {
      if ((data[0] & 32) && decoder.holds_reply_start()) {
        decoder.give_up_reply();
      } else {
        decoder.timeout();
      }
      FUZZ_CHECK(!decoder.pending());
      drain(decoder);
      continue;
    }
    if (data[i] == kPause && i + 1 < size) ++i;
    decoder.feed(data[i]);
    drain(decoder);
  }
  decoder.timeout();
  FUZZ_CHECK(!decoder.pending());
  drain(decoder);
  decoder.clear();
  FUZZ_CHECK(!decoder.has_key() && !decoder.pending());
  return 0;
}
