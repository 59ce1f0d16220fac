#include "platform/keys/key_sequences.h"

namespace platform {

using console::Key;
using console::KeyName;

namespace {

KeyName function_key(int n) {
  return static_cast<KeyName>(static_cast<int>(KeyName::kF1) + n - 1);
}

// The letter finals shared by CSI and SS3 forms.
std::optional<KeyName> letter_key(std::uint8_t final) {
  switch (final) {
    case 'A':
      return KeyName::kUp;
    case 'B':
      return KeyName::kDown;
    case 'C':
      return KeyName::kRight;
    case 'D':
      return KeyName::kLeft;
    case 'H':
      return KeyName::kHome;
    case 'F':
      return KeyName::kEnd;
    case 'P':
      return KeyName::kF1;
    case 'Q':
      return KeyName::kF2;
    case 'R':
      return KeyName::kF3;
    case 'S':
      return KeyName::kF4;
    default:
      return std::nullopt;
  }
}

// rxvt's lower-case arrows: a-d for Up, Down, Right, Left.
std::optional<KeyName> rxvt_arrow(std::uint8_t final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  constexpr KeyName kArrows[] = {KeyName::kUp, KeyName::kDown, KeyName::kRight, KeyName::kLeft};
  return kArrows[final - 'a'];
}

// The key of CSI n~: VT220 editing keys and function keys, with rxvt's alternatives. rxvt and
// the Linux console send the codes above F12 for Shift+F3 to Shift+F10; Shift+F1 and Shift+F2
// arrive as F11 and F12 there and cannot be told apart.
std::optional<Key> tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return Key::special(KeyName::kHome);
    case 2:
      return Key::special(KeyName::kInsert);
    case 3:
      return Key::special(KeyName::kDelete);
    case 4:
    case 8:
      return Key::special(KeyName::kEnd);
    case 5:
      return Key::special(KeyName::kPageUp);
    case 6:
      return Key::special(KeyName::kPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Key::special(function_key(n - 10));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Key::special(function_key(n - 11));
    case 23:
    case 24:
      return Key::special(function_key(n - 12));
    case 25:
    case 26:
      return Key::special(function_key(n - 22), console::kShift);
    case 28:
    case 29:
      return Key::special(function_key(n - 23), console::kShift);
    case 31:
    case 32:
    case 33:
    case 34:
      return Key::special(function_key(n - 24), console::kShift);
    default:
      return std::nullopt;
  }
}

// st's editing keys outside application keypad mode, which borrow the editing functions'
// sequences: final byte and the one parameter (0 when none).
std::optional<Key> st_editing_key(std::uint8_t final, int param) {
  using console::kCtrl;
  using console::kShift;
  struct Form {
    std::uint8_t final;
    int param;
    Key key;
  };
  static constexpr Form kForms[] = {
      {'h', 4, Key::special(KeyName::kInsert)},
      {'l', 4, Key::special(KeyName::kInsert, kShift)},
      {'L', 0, Key::special(KeyName::kInsert, kCtrl)},
      {'P', 0, Key::special(KeyName::kDelete)},
      {'K', 2, Key::special(KeyName::kDelete, kShift)},
      {'M', 0, Key::special(KeyName::kDelete, kCtrl)},
      {'J', 0, Key::special(KeyName::kEnd, kCtrl)},
      {'K', 0, Key::special(KeyName::kEnd, kShift)},
      {'J', 2, Key::special(KeyName::kHome, kShift)},
  };
  for (const Form& f : kForms) {
    if (f.final == final && f.param == param) return f.key;
  }
  return std::nullopt;
}

Key with_mods(Key k, std::uint8_t mods) {
  k.mods |= mods;
  return k;
}

}  // namespace

std::optional<Key> csi_key(std::uint8_t final, const Params& p) {
  if (!p.valid || p.marker != 0) return std::nullopt;
  if (p.count <= 1) {
    if (std::optional<Key> st = st_editing_key(final, p.value[0])) return st;
  }
  if (const std::optional<KeyName> name = letter_key(final)) {
    // CSI 1;5A; some terminals leave out the 1 and send CSI 5A.
    const int mod_param = p.count >= 2 ? p.value[1] : p.value[0];
    if (p.count <= 2) return Key::special(*name, modifiers(mod_param));
    return std::nullopt;
  }
  if (const std::optional<KeyName> arrow = rxvt_arrow(final); arrow && p.count == 0) {
    return Key::special(*arrow, console::kShift);
  }
  if (final == 'Z' && p.count <= 2) {
    return Key::special(KeyName::kTab, console::kShift | modifiers(p.value[1]));
  }
  if ((final == '~' || final == '$' || final == '^' || final == '@') && p.count >= 1 &&
      p.count <= 2) {
    std::uint8_t mods = modifiers(p.value[1]);
    if (final == '$') mods |= console::kShift;
    if (final == '^') mods |= console::kCtrl;
    if (final == '@') mods |= console::kCtrl | console::kShift;
    if (const std::optional<Key> base = tilde_key(p.value[0])) return with_mods(*base, mods);
  }
  return std::nullopt;
}

std::optional<Key> ss3_key(std::uint8_t final, const Params& p) {
  if (!p.valid || p.marker != 0 || p.count > 2) return std::nullopt;
  // Old forms put the modifier straight after SS3 (SS3 5A), newer ones as a second parameter.
  const std::uint8_t mods = modifiers(p.count == 2 ? p.value[1] : p.value[0]);
  if (const std::optional<KeyName> name = letter_key(final)) return Key::special(*name, mods);
  if (const std::optional<KeyName> arrow = rxvt_arrow(final)) {
    return Key::special(*arrow, console::kCtrl | mods);
  }
  if (final == 'M') {
    return mods ? Key::special(KeyName::kEnter, mods) : Key::character(13);  // keypad Enter
  }
  if (final >= 'j' && final <= 'y') {
    // Application keypad: * + , - . / and the digits 0-9.
    constexpr char kKeypad[] = "*+,-./0123456789";
    return Key::character(static_cast<std::uint8_t>(kKeypad[final - 'j']), mods);
  }
  return std::nullopt;
}

std::optional<Key> linux_function_key(std::uint8_t final) {
  if (final >= 'A' && final <= 'E') return Key::special(function_key(final - 'A' + 1));
  return std::nullopt;
}

}  // namespace platform
