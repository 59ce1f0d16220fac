#include "platform/keys/key_decoder.h"

#include <algorithm>

#include "platform/keys/key_codes.h"
#include "platform/keys/key_params.h"
#include "platform/keys/key_sequences.h"

namespace platform {

using console::Key;
using console::KeyName;

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kBel = 7;
// Longer parameter strings than this are no key and no reply of any terminal (xterm's device
// attributes list a dozen numbers, some 40 bytes).
constexpr std::size_t kMaxParams = 64;
// The kitty protocol's event type of a key release (only with its flag 2, which the program
// does not ask for).
constexpr int kRelease = 3;

constexpr Key kOther = Key::special(KeyName::kOther);

}  // namespace

void KeyDecoder::emit(Key k) {
  if (alt_) {
    k.mods |= console::kAlt;
    alt_ = false;
  }
  keys_.push_back(k);
}

void KeyDecoder::flush_alt() {
  // Esc before something that is no key: that Esc was the Esc key itself.
  if (alt_) {
    alt_ = false;
    keys_.push_back(Key::character(kEsc));
  }
}

void KeyDecoder::emit_reply(TerminalReply r) {
  flush_alt();
  replies_.push_back(r);
}

std::optional<Key> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  const Key k = keys_.front();
  keys_.pop_front();
  return k;
}

std::optional<TerminalReply> KeyDecoder::next_reply() {
  if (replies_.empty()) return std::nullopt;
  const TerminalReply r = replies_.front();
  replies_.pop_front();
  return r;
}

bool KeyDecoder::take_typed_break() {
  const auto found = std::find_if(keys_.begin(), keys_.end(), console::is_break);
  if (found == keys_.end()) return false;
  keys_.erase(found);
  return true;
}

void KeyDecoder::clear() {
  keys_.clear();
  state_ = State::kGround;
  alt_ = false;
  text_.reset();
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
    case State::kText:
      return text(b);
    case State::kString:
      return string_start(b);
    case State::kStringBody:
      return string_body(b);
    case State::kStringEsc:
      return string_esc(b);
    case State::kMouse:
      return mouse(b);
  }
}

void KeyDecoder::abandon(std::uint8_t b) {
  state_ = State::kGround;
  emit(kOther);
  ground(b);
}

void KeyDecoder::hold(std::uint8_t b) {
  if (params_.size() < kMaxParams) {
    params_ += static_cast<char>(b);
  } else {
    too_long_ = true;
  }
}

void KeyDecoder::ground(std::uint8_t b) {
  if (b == kEsc) {
    state_ = State::kEsc;
  } else if (b == '\n' && (line_feed_is_enter_ || forms_ != KeyForms::kLegacy)) {
    emit(Key::character('\r'));
  } else if (b < 32 || b == 127) {
    emit(control_key(b));
  } else if (b < 128) {
    emit(Key::character(b));
  } else {
    const TextDecoder::Result r = text_.first(b);
    if (r.step == TextDecoder::Step::kHeld) {
      state_ = State::kText;
    } else {
      emit(r.key);
    }
  }
}

void KeyDecoder::text(std::uint8_t b) {
  const TextDecoder::Result r = text_.next(b);
  if (r.step == TextDecoder::Step::kHeld) return;
  state_ = State::kGround;
  emit(r.key);
  if (r.step == TextDecoder::Step::kBroken) ground(b);
}

void KeyDecoder::escape(std::uint8_t b) {
  if (b == '[' || b == 'O') {
    state_ = b == '[' ? State::kCsi : State::kSs3;
    params_.clear();
    too_long_ = false;
    return;
  }
  if (b == 'P' || b == ']' || b == '_' || b == '^' || b == 'X') {
    // DCS, OSC, APC, PM, SOS: the start of a string, unless the Esc and this byte stand alone.
    state_ = State::kString;
    string_intro_ = b;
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
  if (b == '\t') {
    // The Linux console's Shift+Tab. Elsewhere Esc Tab is Alt+Tab, which the window system
    // keeps for itself.
    state_ = State::kGround;
    return emit(Key::special(KeyName::kTab, console::kShift));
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
  if (b >= 0x20 && b <= 0x3F && !rxvt_shift) return hold(b);
  if (b < 0x40 && !rxvt_shift) return abandon(b);
  if (b > 0x7E) return abandon(b);
  state_ = State::kGround;
  csi_final(b);
}

void KeyDecoder::csi_final(std::uint8_t b) {
  if (too_long_) return emit(kOther);
  const Params p = parse_params(params_);
  if (p.marker != 0) {
    if (const std::optional<TerminalReply> r = csi_reply(b, p)) return emit_reply(*r);
    return emit(kOther);
  }
  if (b == 'M' && p.count == 0 && application_keypad_) {
    state_ = State::kMouse;
    mouse_left_ = 3;
    return;
  }
  if (p.event == kRelease) return flush_alt();
  if (b == 'P' && p.count == 0 && forms_ == KeyForms::kKittyProtocol) {
    return emit(Key::special(KeyName::kF1));
  }
  if (p.valid && b == 'u' && p.count >= 1 && p.count <= 3) {
    return emit(key_by_code(p.value[0], modifiers(p.value[1])));
  }
  if (p.valid && b == '~' && p.count == 3 && p.value[0] == 27) {
    return emit(key_by_code(p.value[2], modifiers(p.value[1])));
  }
  emit(csi_key(b, p).value_or(kOther));
}

void KeyDecoder::ss3(std::uint8_t b) {
  if (b >= 0x30 && b <= 0x3F) return hold(b);
  if (b < 0x40 || b > 0x7E) return abandon(b);
  state_ = State::kGround;
  if (too_long_) return emit(kOther);
  emit(ss3_key(b, parse_params(params_)).value_or(kOther));
}

void KeyDecoder::linux_f(std::uint8_t b) {
  if (b < 0x40 || b > 0x7E) return abandon(b);
  state_ = State::kGround;
  emit(linux_function_key(b).value_or(kOther));
}

void KeyDecoder::not_a_string() {
  state_ = State::kGround;
  flush_alt();
  alt_ = true;
  emit(Key::character(string_intro_));
}

void KeyDecoder::string_start(std::uint8_t b) {
  // A byte right behind the introducer: a terminal sent it with the introducer, as no key is
  // sent. An Esc before the string was the Esc key.
  flush_alt();
  state_ = State::kStringBody;
  string_body(b);
}

void KeyDecoder::string_body(std::uint8_t b) {
  if (b == kEsc) {
    state_ = State::kStringEsc;
  } else if (b == kBel) {
    end_string();
  } else if (b < 32 && (b < '\b' || b > '\r')) {
    // A control byte no string holds (BS to CR aside) ends a broken one; it is a key of its own.
    state_ = State::kGround;
    ground(b);
  } else {
    hold(b);
  }
}

void KeyDecoder::string_esc(std::uint8_t b) {
  if (b != '\\') {
    // Esc starts something new; the string held is dropped.
    state_ = State::kEsc;
    return escape(b);
  }
  end_string();
}

void KeyDecoder::end_string() {
  state_ = State::kGround;
  // Only the reply to a status request is more than dropped: DCS, a digit, $ and r.
  if (string_intro_ != 'P' || too_long_ || params_.size() < 3) return;
  if (params_[0] < '0' || params_[0] > '9' || params_[1] != '$' || params_[2] != 'r') return;
  if (const std::optional<TerminalReply> r =
          cursor_shape_reply(params_[0], std::string_view(params_).substr(3))) {
    replies_.push_back(*r);
  }
}

void KeyDecoder::mouse(std::uint8_t b) {
  if (b < 32) return abandon(b);
  if (--mouse_left_ == 0) {
    state_ = State::kGround;
    flush_alt();
  }
}

void KeyDecoder::timeout() {
  const State held = state_;
  state_ = State::kGround;
  switch (held) {
    case State::kGround:
      return;
    case State::kEsc:
      flush_alt();
      return emit(Key::character(kEsc));
    case State::kCsi:
    case State::kSs3:
      // Esc [ or Esc O and nothing after: Alt with that character.
      if (params_.empty()) {
        flush_alt();
        alt_ = true;
        return emit(Key::character(held == State::kCsi ? '[' : 'O'));
      }
      return emit(kOther);
    case State::kLinuxF:
    case State::kText:
      text_.reset();
      return emit(kOther);
    case State::kString:
      return not_a_string();
    case State::kStringBody:
    case State::kStringEsc:
    case State::kMouse:
      return;  // a string or a mouse report cut short: nothing was typed
  }
}

bool KeyDecoder::holds_reply_start() const {
  switch (state_) {
    case State::kEsc:
    case State::kString:
    case State::kStringBody:
    case State::kStringEsc:
      return true;
    case State::kCsi:
      return params_.empty() || params_[0] == '?' || params_[0] == '>';
    default:
      return false;
  }
}

bool KeyDecoder::holds_certain_reply() const {
  switch (state_) {
    case State::kStringBody:
    case State::kStringEsc:
      return true;
    case State::kCsi:
      return !params_.empty() && (params_[0] == '?' || params_[0] == '>');
    default:
      return false;
  }
}

void KeyDecoder::give_up_reply() {
  if (state_ == State::kEsc) return timeout();
  state_ = State::kGround;
  flush_alt();
  params_.clear();
}

}  // namespace platform
