#include "platform/keys/key_codes.h"

#include "platform/charset/cp437.h"

namespace platform {

using console::kCtrl;
using console::Key;
using console::KeyName;
using console::kShift;

namespace {

std::uint8_t without(std::uint8_t mods, int bits) {
  return static_cast<std::uint8_t>(mods & ~bits);
}

Key with_mods(Key k, std::uint8_t mods) {
  k.mods |= mods;
  return k;
}

// The kitty protocol's functional keys in the Unicode private-use area.
constexpr int kKpFirst = 57399;    // KP_0; the digits run to KP_9 at 57408
constexpr int kKpDecimal = 57409;  // then . / * - + Enter = , (to KP_SEPARATOR at 57416)
constexpr int kKpLeft = 57417;     // then the editing keys, to KP_BEGIN
constexpr int kKpEnter = 57414;
constexpr int kKpLast = 57427;  // KP_BEGIN
constexpr int kPrintScreen = 57361;
constexpr int kPause = 57362;
constexpr int kPrivateUseFirst = 0xE000;
constexpr int kPrivateUseLast = 0xF8FF;

// A keypad key of the kitty protocol: the character or the key it stands for.
Key keypad_key(int code) {
  if (code < kKpDecimal) return Key::character(static_cast<std::uint8_t>('0' + code - kKpFirst));
  if (code < kKpLeft) {
    constexpr char kCharacters[] = "./*-+\r=,";
    return Key::character(static_cast<std::uint8_t>(kCharacters[code - kKpDecimal]));
  }
  constexpr KeyName kKeys[] = {
      KeyName::kLeft,   KeyName::kRight,    KeyName::kUp,   KeyName::kDown,
      KeyName::kPageUp, KeyName::kPageDown, KeyName::kHome, KeyName::kEnd,
      KeyName::kInsert, KeyName::kDelete,   KeyName::kOther};  // KP_BEGIN is no key here
  return Key::special(kKeys[code - kKpLeft]);
}

// What a Ctrl combination sends without the protocol, for the characters that are not letters:
// Ctrl+2 (and Ctrl+@, Ctrl+Space) is a key of its own; Ctrl+6 and Ctrl+^ give 30, Ctrl+- and
// Ctrl+_ give 31 as on the PC keyboard; Ctrl+[ \ ] give 27-29.
std::optional<Key> ctrl_symbol(int c, std::uint8_t mods) {
  const std::uint8_t rest = without(mods, kCtrl | kShift);
  switch (c) {
    case '2':
    case '@':
    case ' ':
      return Key::special(KeyName::kCtrl2, rest);
    case '6':
    case '^':
    case '~':
      return Key::character(30, rest);
    case '-':
    case '_':
    case '/':
      return Key::character(31, rest);
    case '[':
    case '\\':
    case ']':
      return Key::character(static_cast<std::uint8_t>(c & 0x1F), rest);
    default:
      return std::nullopt;
  }
}

}  // namespace

Key typed_key(char32_t c) {
  const std::optional<std::uint8_t> code = unicode_to_cp437(c);
  // The code page draws glyphs such as the section sign at the codes of the control keys; typed
  // as a character, such a glyph must not act as Ctrl+U or Enter, so it is refused like a
  // character the code page lacks.
  if (!code || *code < 32 || *code == 127) return Key::special(KeyName::kUnmappable);
  return Key::character(*code);
}

Key control_key(std::uint8_t b) {
  if (b == 0) return Key::special(KeyName::kCtrl2);
  // Terminals send 127 or 8 for Backspace, and 8 is also Ctrl+H: both erase the character before
  // the cursor. Ctrl+Backspace as the character 127 comes only from a sequence that names the
  // modifier.
  if (b == 8 || b == 127) return Key::character(8);
  return Key::character(b);
}

Key key_by_code(int c, std::uint8_t mods) {
  if (c == kKpEnter) c = 13;  // keypad Enter is Enter, with whatever modifiers
  if (c == 13) return mods ? Key::special(KeyName::kEnter, mods) : Key::character(13);
  if (c == 9) return (mods & kShift) ? Key::special(KeyName::kTab, mods) : Key::character(9, mods);
  if (c == 8 || c == 127) {
    return (mods & kCtrl) ? Key::character(127, without(mods, kCtrl)) : Key::character(8, mods);
  }
  if (c >= kKpFirst && c <= kKpLast) return with_mods(keypad_key(c), mods);
  if (c == kPrintScreen) return Key::special(KeyName::kPrintScreen, mods);
  if (c == kPause && (mods & kCtrl)) return Key::special(KeyName::kBreak, without(mods, kCtrl));
  if (c >= kPrivateUseFirst && c <= kPrivateUseLast) return Key::special(KeyName::kOther, mods);
  if (c < 0 || c > 0x10FFFF) return Key::special(KeyName::kOther);
  if (mods & kCtrl) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      return Key::character(static_cast<std::uint8_t>(c & 0x1F), without(mods, kCtrl | kShift));
    }
    if (std::optional<Key> k = ctrl_symbol(c, mods)) return *k;
    // Ctrl with any other character sends nothing on the PC keyboard.
    if (c >= 32) return Key::special(KeyName::kOther, without(mods, kCtrl | kShift));
  }
  if (c < 32) return with_mods(control_key(static_cast<std::uint8_t>(c)), mods);
  Key k = typed_key(static_cast<char32_t>(c));
  // Shift is already in the character itself.
  if (k.name == KeyName::kChar) k.mods = without(mods, kShift);
  return k;
}

}  // namespace platform
