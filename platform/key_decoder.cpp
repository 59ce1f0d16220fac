#include "platform/key_decoder.h"

#include <array>

#include "platform/cp437.h"

namespace platform {

using console::Key;
using console::KeyName;

namespace {

constexpr std::uint8_t kEsc = 27;
// Longer parameter strings than this are no key of any terminal.
constexpr std::size_t kMaxParams = 32;

// Parameters of a sequence as numbers; an empty parameter is 0. Up to three are kept.
struct Params {
  std::array<int, 3> value{};
  int count = 0;
  bool valid = true;
};

Params parse_params(std::string_view text) {
  Params p;
  if (text.empty()) return p;
  p.count = 1;
  for (char c : text) {
    if (c == ';') {
      if (++p.count > 3) p.valid = false;
    } else if (c >= '0' && c <= '9') {
      int& v = p.value[std::min(p.count, 3) - 1];
      if (v < 10000) v = v * 10 + (c - '0');
    } else {
      p.valid = false;  // private markers (mouse reports, replies) and intermediates
    }
  }
  return p;
}

// xterm's modifier parameter: 1 plus a bit set of Shift 1, Alt 2, Ctrl 4, Meta 8.
std::uint8_t modifiers(int param) {
  if (param < 2) return console::kNoMod;
  const int bits = param - 1;
  std::uint8_t m = console::kNoMod;
  if (bits & 1) m |= console::kShift;
  if (bits & (2 | 8)) m |= console::kAlt;
  if (bits & 4) m |= console::kCtrl;
  return m;
}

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

Key with_mods(Key k, std::uint8_t mods) {
  k.mods |= mods;
  return k;
}

std::uint8_t without(std::uint8_t mods, int bits) {
  return static_cast<std::uint8_t>(mods & ~bits);
}

}  // namespace

void KeyDecoder::emit(Key k) {
  if (alt_) {
    k.mods |= console::kAlt;
    alt_ = false;
  }
  keys_.push_back(k);
}

std::optional<Key> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  const Key k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::clear() {
  keys_.clear();
  state_ = State::kGround;
  alt_ = false;
}

Key KeyDecoder::control(std::uint8_t b) const {
  if (b == 0) return Key::special(KeyName::kCtrl2);
  // Terminals send 127 or 8 for Backspace, and 8 is also Ctrl+H: both erase the character before
  // the cursor. Ctrl+Backspace as the character 127 comes only from a sequence that names the
  // modifier.
  if (b == 8 || b == 127) return Key::character(8);
  return Key::character(b);
}

Key KeyDecoder::typed(char32_t c) const {
  const std::optional<std::uint8_t> code = unicode_to_cp437(c);
  // The code page draws glyphs such as the section sign at the codes of the control keys; typed
  // as a character, such a glyph must not act as Ctrl+U or Enter, so it is refused like a
  // character the code page lacks.
  if (!code || *code < 32 || *code == 127) return Key::special(KeyName::kUnmappable);
  return Key::character(*code);
}

Key KeyDecoder::by_code(int c, std::uint8_t mods) const {
  using console::kCtrl;
  using console::kShift;
  if (c == 13) return mods ? Key::special(KeyName::kEnter, mods) : Key::character(13);
  if (c == 9) return (mods & kShift) ? Key::special(KeyName::kTab, mods) : Key::character(9, mods);
  if (c == 8 || c == 127) {
    return (mods & kCtrl) ? Key::character(127, without(mods, kCtrl)) : Key::character(8, mods);
  }
  if (mods & kCtrl) {
    if (c == '2' || c == '@' || c == ' ') {
      return Key::special(KeyName::kCtrl2, without(mods, kCtrl | kShift));
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= '_')) {
      return Key::character(static_cast<std::uint8_t>(c & 0x1F), without(mods, kCtrl | kShift));
    }
  }
  if (c < 32) return with_mods(control(static_cast<std::uint8_t>(c)), mods);
  if (c > 0x10FFFF) return Key::special(KeyName::kOther);
  Key k = typed(static_cast<char32_t>(c));
  // Shift is already in the character itself.
  if (k.name == KeyName::kChar) k.mods = without(mods, kShift);
  return k;
}

void KeyDecoder::feed(std::uint8_t b) {
  switch (state_) {
    case State::kGround:
      return ground(b);
    case State::kEsc:
      return escape(b);
    case State::kCsi:
      return csi(b);
    case State::kSs3:
      return ss3(b);
    case State::kLinuxF:
      return linux_f(b);
    case State::kUtf8:
      return utf8(b);
  }
}

void KeyDecoder::abandon(std::uint8_t b) {
  state_ = State::kGround;
  emit(Key::special(KeyName::kOther));
  ground(b);
}

void KeyDecoder::ground(std::uint8_t b) {
  if (b == kEsc) {
    state_ = State::kEsc;
  } else if (b < 32 || b == 127) {
    emit(control(b));
  } else if (b < 128) {
    emit(Key::character(b));
  } else if (!utf8_) {
    emit(typed(b));
  } else if (b >= 0xC2 && b <= 0xDF) {
    state_ = State::kUtf8;
    code_point_ = b & 0x1F;
    continuation_left_ = 1;
    smallest_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    state_ = State::kUtf8;
    code_point_ = b & 0x0F;
    continuation_left_ = 2;
    smallest_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    state_ = State::kUtf8;
    code_point_ = b & 0x07;
    continuation_left_ = 3;
    smallest_ = 0x10000;
  } else {
    emit(Key::special(KeyName::kOther));  // a stray continuation byte or a lead byte never used
  }
}

void KeyDecoder::utf8(std::uint8_t b) {
  if ((b & 0xC0) != 0x80) return abandon(b);
  code_point_ = (code_point_ << 6) | (b & 0x3F);
  if (--continuation_left_ > 0) return;
  state_ = State::kGround;
  const bool overlong = code_point_ < smallest_;
  const bool surrogate = code_point_ >= 0xD800 && code_point_ <= 0xDFFF;
  if (overlong || surrogate || code_point_ > 0x10FFFF) {
    emit(Key::special(KeyName::kOther));
  } else {
    emit(typed(code_point_));
  }
}

void KeyDecoder::escape(std::uint8_t b) {
  if (b == '[' || b == 'O') {
    state_ = b == '[' ? State::kCsi : State::kSs3;
    params_.clear();
    too_long_ = false;
    return;
  }
  if (alt_) {
    // Esc Esc without a sequence after it: the first was the Esc key itself. Keys typed ahead
    // arrive together, so two Esc presses are the likelier reading than Alt+Esc.
    alt_ = false;
    emit(Key::character(kEsc));
    return escape(b);
  }
  alt_ = true;
  if (b == kEsc) return;  // stays in kEsc: this Esc may be the prefix of a sequence
  state_ = State::kGround;
  ground(b);
}

void KeyDecoder::csi(std::uint8_t b) {
  if (b == '[' && params_.empty()) {
    state_ = State::kLinuxF;
    return;
  }
  // rxvt ends Shift forms with '$', which is an intermediate byte elsewhere.
  const bool rxvt_shift = b == '$' && !params_.empty();
  if (b >= 0x20 && b <= 0x3F && !rxvt_shift) {
    if (params_.size() < kMaxParams) {
      params_ += static_cast<char>(b);
    } else {
      too_long_ = true;
    }
    return;
  }
  if (b < 0x40 && !rxvt_shift) return abandon(b);
  if (b > 0x7E) return abandon(b);
  state_ = State::kGround;
  const Params p = parse_params(params_);
  std::optional<Key> k;
  if (!too_long_ && p.valid) {
    if (const std::optional<KeyName> name = letter_key(b)) {
      // CSI 1;5A; some terminals leave out the 1 and send CSI 5A.
      const int mod_param = p.count >= 2 ? p.value[1] : p.value[0];
      if (p.count <= 2) k = Key::special(*name, modifiers(mod_param));
    } else if (const std::optional<KeyName> arrow = rxvt_arrow(b); arrow && p.count == 0) {
      k = Key::special(*arrow, console::kShift);
    } else if (b == 'Z' && p.count <= 2) {
      k = Key::special(KeyName::kTab, console::kShift | modifiers(p.value[1]));
    } else if (b == '~' && p.count == 3 && p.value[0] == 27) {
      k = by_code(p.value[2], modifiers(p.value[1]));
    } else if (b == 'u' && p.count >= 1 && p.count <= 2) {
      k = by_code(p.value[0], modifiers(p.value[1]));
    } else if ((b == '~' || b == '$' || b == '^' || b == '@') && p.count >= 1 && p.count <= 2) {
      std::uint8_t mods = modifiers(p.value[1]);
      if (b == '$') mods |= console::kShift;
      if (b == '^') mods |= console::kCtrl;
      if (b == '@') mods |= console::kCtrl | console::kShift;
      if (const std::optional<Key> base = tilde_key(p.value[0])) k = with_mods(*base, mods);
    }
  }
  emit(k.value_or(Key::special(KeyName::kOther)));
}

void KeyDecoder::ss3(std::uint8_t b) {
  if (b >= 0x30 && b <= 0x3F) {
    if (params_.size() < kMaxParams) {
      params_ += static_cast<char>(b);
    } else {
      too_long_ = true;
    }
    return;
  }
  if (b < 0x40 || b > 0x7E) return abandon(b);
  state_ = State::kGround;
  const Params p = parse_params(params_);
  std::optional<Key> k;
  if (!too_long_ && p.valid && p.count <= 2) {
    // Old forms put the modifier straight after SS3 (SS3 5A), newer ones as a second parameter.
    const std::uint8_t mods = modifiers(p.count == 2 ? p.value[1] : p.value[0]);
    if (const std::optional<KeyName> name = letter_key(b)) {
      k = Key::special(*name, mods);
    } else if (const std::optional<KeyName> arrow = rxvt_arrow(b)) {
      k = Key::special(*arrow, console::kCtrl | mods);
    } else if (b == 'M') {
      k = mods ? Key::special(KeyName::kEnter, mods) : Key::character(13);  // keypad Enter
    } else if (b >= 'j' && b <= 'y') {
      // Application keypad: * + , - . / and the digits 0-9.
      constexpr char kKeypad[] = "*+,-./0123456789";
      k = Key::character(static_cast<std::uint8_t>(kKeypad[b - 'j']), mods);
    }
  }
  emit(k.value_or(Key::special(KeyName::kOther)));
}

void KeyDecoder::linux_f(std::uint8_t b) {
  if (b < 0x40 || b > 0x7E) return abandon(b);
  state_ = State::kGround;
  if (b >= 'A' && b <= 'E') {
    emit(Key::special(function_key(b - 'A' + 1)));
  } else {
    emit(Key::special(KeyName::kOther));
  }
}

void KeyDecoder::timeout() {
  const State held = state_;
  state_ = State::kGround;
  switch (held) {
    case State::kGround:
      return;
    case State::kEsc:
      if (alt_) {
        alt_ = false;
        emit(Key::character(kEsc));
      }
      return emit(Key::character(kEsc));
    case State::kCsi:
    case State::kSs3:
      // Esc [ or Esc O and nothing after: Alt with that character.
      if (params_.empty()) {
        if (alt_) {
          alt_ = false;
          emit(Key::character(kEsc));
        }
        alt_ = true;
        return emit(Key::character(held == State::kCsi ? '[' : 'O'));
      }
      return emit(Key::special(KeyName::kOther));
    case State::kLinuxF:
    case State::kUtf8:
      return emit(Key::special(KeyName::kOther));
  }
}

}  // namespace platform
