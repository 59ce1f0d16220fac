#pragma once
// One key as the keyboard delivers it. Bytes and escape sequences are decoded into this type at
// the platform edge; the line editor works on keys only.

#include <cstdint>

namespace console {

enum class KeyName : std::uint8_t {
  kChar,  // a character key; `code` is its character code 0-255 (Enter 13, Backspace 8, Tab 9,
          // Esc 27, Ctrl+Backspace 127, Ctrl+letter 1-26, ...). With kAlt it is Alt+character.
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,  // kF1 + n - 1 is Fn, up to kF12
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kTab,          // only with a modifier (Shift+Tab); plain Tab is the character 9
  kEnter,        // only with a modifier (Ctrl+Enter); plain Enter is the character 13
  kBreak,        // Ctrl+Break
  kPrintScreen,  // with kCtrl: Ctrl+Print Screen
  kCtrl2,        // Ctrl+2 (Ctrl+@)
  kUnmappable,   // a typed character outside the screen's code page: refused with a beep
  kOther,        // any other special key, or a sequence that could not be decoded
};

enum KeyMod : std::uint8_t {
  kNoMod = 0,
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
};

struct Key {
  KeyName name = KeyName::kOther;
  std::uint8_t code = 0;  // kChar only
  std::uint8_t mods = kNoMod;

  static constexpr Key character(std::uint8_t c, std::uint8_t m = kNoMod) {
    return Key{KeyName::kChar, c, m};
  }
  static constexpr Key special(KeyName n, std::uint8_t m = kNoMod) { return Key{n, 0, m}; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// The break key as the line editor takes it: Ctrl+C (the character 3, without Alt) or
// Ctrl+Break.
constexpr bool is_break(const Key& k) {
  return (k.name == KeyName::kChar && k.code == 3 && (k.mods & kAlt) == 0) ||
         k.name == KeyName::kBreak;
}

}  // namespace console
