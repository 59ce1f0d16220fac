#pragma once
// Turns the bytes a terminal sends into keys, and into the terminal's replies to the program's
// queries. Nothing here reads a descriptor: bytes are fed in as they arrive and keys come out,
// so a test or a fuzzer drives it exactly as the keyboard does.
//
// Understood, each with Shift, Ctrl and Alt where the terminal reports them: the fixed
// sequences of xterm, VTE, konsole, st, kitty, alacritty, rxvt, tmux, screen and the Linux
// console (key_sequences.h); keys reported by code, the kitty keyboard protocol and xterm's
// modifyOtherKeys (key_codes.h); Esc before a key or a sequence (Alt); Esc Tab (Shift+Tab on
// the Linux console); UTF-8 or the locale's single-byte set (key_text.h). An X10 mouse report
// (CSI M and three bytes of 32 or more) is swallowed whole while the keypad is in application
// mode; outside it CSI M is st's Ctrl+Delete. The replies of terminal_replies.h go to a queue
// of their own, so keys typed while they arrive keep their order. Esc P waits for its next
// byte like Esc [: a digit, $ and r make it a status reply, anything else Alt+P. Under the
// kitty keyboard protocol a bare CSI P is F1, as that protocol sends it; st's Delete otherwise.
//
// A lone Esc cannot be told from the start of a sequence by its bytes: the keyboard calls
// timeout() when no further byte came soon after it.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen/key.h"
#include "platform/keys/key_text.h"
#include "platform/keys/terminal_replies.h"

namespace platform {

class KeyDecoder {
 public:
  // utf8: the terminal sends UTF-8; otherwise a byte from 128 up is the ISO 8859-1 character of
  // that code, until use_charset() names the locale's own set.
  explicit KeyDecoder(bool utf8) : text_(utf8) {}

  // Typed bytes from 128 up are single characters of this set (the terminal is not UTF-8).
  void use_charset(const Cp437Charset& charset) { text_.use_charset(charset); }
  // The program has put the terminal's keypad into application mode (smkx) or back (rmkx).
  void set_application_keypad(bool on) { application_keypad_ = on; }

  // The key forms the program has turned on in the terminal.
  enum class KeyForms : std::uint8_t {
    kLegacy,           // none: the bytes the terminal sends by itself
    kKittyProtocol,    // kKittyKeyboardPush took effect
    kModifyOtherKeys,  // kModifyOtherKeysOn (level 2) took effect
  };
  void set_key_forms(KeyForms forms) { forms_ = forms; }
  // The terminal sends LF for keypad Enter in every keypad mode, as alacritty does. A plain
  // LF is Ctrl+J, which does nothing, unless Ctrl+J cannot send it: under either key form
  // Ctrl+J arrives as a sequence of its own, so an LF there is keypad Enter and accepts. On
  // such a terminal without them, LF stands for both keys; set this, and it accepts too,
  // since an answer that cannot be ended is worse than a Ctrl+J that ends it.
  void set_line_feed_is_enter(bool on) { line_feed_is_enter_ = on; }

  void feed(std::uint8_t byte);
  void feed(std::string_view bytes) {
    for (unsigned char b : bytes)
      feed(b);
  }
  // No byte came for a while: what is held is complete as it stands (a lone Esc, an Alt+[,
  // or a truncated sequence).
  void timeout();
  // Bytes are held that may be the start of a longer sequence.
  bool pending() const { return state_ != State::kGround; }
  // What is held may be the start of one of the terminal's replies (terminal_replies.h): an
  // Esc, ESC [ alone or with the marker ? or >, or ESC P and what follows it.
  bool holds_reply_start() const;
  // What is held is past the point where a key could stand: ESC [ with the marker ? or >, or
  // ESC P with a status digit and $. No key has these forms; only a reply does.
  bool holds_certain_reply() const;
  // The reply held stopped coming: its bytes are dropped, never typed. A lone Esc held is
  // still the Esc key.
  void give_up_reply();

  bool has_key() const { return !keys_.empty(); }
  std::optional<console::Key> next();
  bool has_reply() const { return !replies_.empty(); }
  std::optional<TerminalReply> next_reply();
  // Drops decoded keys and any partial sequence; replies already decoded are kept.
  void clear();
  // Drops decoded keys only: a partial sequence stays held for its rest.
  void drop_keys() { keys_.clear(); }
  // Takes the first break key (console::is_break) out of the decoded keys; whether there was
  // one. The other keys keep their order.
  bool take_typed_break();

 private:
  enum class State : std::uint8_t {
    kGround,
    kEsc,
    kCsi,
    kSs3,
    kLinuxF,
    kText,
    kDcs,      // Esc P: a reply if a digit, $ and r follow, else Alt+P
    kDcsBody,  // inside a reply, up to its string terminator
    kDcsEsc,   // Esc inside a reply: the terminator's first byte
    kMouse,    // the three bytes of an X10 mouse report
  };

  void ground(std::uint8_t b);
  void escape(std::uint8_t b);
  void csi(std::uint8_t b);
  void csi_final(std::uint8_t b);
  void ss3(std::uint8_t b);
  void linux_f(std::uint8_t b);
  void text(std::uint8_t b);
  void dcs(std::uint8_t b);
  void dcs_body(std::uint8_t b);
  void dcs_esc(std::uint8_t b);
  void mouse(std::uint8_t b);
  // Esc P turned out not to start a reply: Alt+P and the bytes held after it were typed.
  void not_a_reply();
  // A byte that cannot continue the sequence held: the sequence is unknown, the byte starts over.
  void abandon(std::uint8_t b);
  // Adds to params_, or marks the sequence too long.
  void hold(std::uint8_t b);
  void emit(console::Key k);
  // An Esc held before something that is no key was the Esc key.
  void flush_alt();
  void emit_reply(TerminalReply r);

  TextDecoder text_;
  bool application_keypad_ = false;
  KeyForms forms_ = KeyForms::kLegacy;
  bool line_feed_is_enter_ = false;
  State state_ = State::kGround;
  // An Esc came first: the next key is with Alt (or, if no sequence follows, it was Esc).
  bool alt_ = false;
  // Parameter and intermediate bytes of the CSI or SS3 sequence held, or the body of a reply.
  std::string params_;
  bool too_long_ = false;
  // The bytes after Esc P while it may still be a reply: the status digit and $.
  std::string dcs_head_;
  int mouse_left_ = 0;
  std::deque<console::Key> keys_;
  std::deque<TerminalReply> replies_;
};

}  // namespace platform
