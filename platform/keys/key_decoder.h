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
// of their own, so keys typed while they arrive keep their order. Under the kitty keyboard
// protocol a bare CSI P is F1, as that protocol sends it; st's Delete otherwise.
//
// A string from the terminal (DCS Esc P, OSC Esc ], APC Esc _, PM Esc ^, SOS Esc X) is never a
// key: it is dropped whole, up to its terminator (ST, Esc \, or BEL), whatever its length; only
// a status reply (DCS, a digit, $ and r) is read, as the cursor shape's. An Esc before another
// sequence breaks it off and starts that sequence; a control byte that no string holds (other
// than BS, Tab, LF, VT, FF, CR) breaks it off and is a key of its own. The introducer alone,
// with nothing after it before a pause, was typed: Alt with that character.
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
  // What is held may be the start of one of the terminal's replies (terminal_replies.h) or
  // strings: an Esc, ESC [ alone or with the marker ? or >, or a string's introducer and what
  // follows it.
  bool holds_reply_start() const;
  // What is held is past the point where a key could stand: ESC [ with the marker ? or >, or a
  // string's introducer with a byte after it. No key has these forms; only a reply or a string
  // does.
  bool holds_certain_reply() const;
  // The reply or string held stopped coming: its bytes are dropped, never typed. A lone Esc
  // held is still the Esc key.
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
    kString,      // Esc and a string's introducer: a string if a byte follows, else Alt+it
    kStringBody,  // inside a string, up to its terminator
    kStringEsc,   // Esc inside a string: the terminator's first byte
    kMouse,       // the three bytes of an X10 mouse report
  };

  void ground(std::uint8_t b);
  void escape(std::uint8_t b);
  void csi(std::uint8_t b);
  void csi_final(std::uint8_t b);
  void ss3(std::uint8_t b);
  void linux_f(std::uint8_t b);
  void text(std::uint8_t b);
  void string_start(std::uint8_t b);
  void string_body(std::uint8_t b);
  void string_esc(std::uint8_t b);
  // The string's terminator came: the string is dropped, or read where it is a status reply.
  void end_string();
  void mouse(std::uint8_t b);
  // The introducer stood alone: Alt with that character was typed.
  void not_a_string();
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
  // Parameter and intermediate bytes of the CSI or SS3 sequence held, or the start of a string's
  // body (too_long_ once it has more).
  std::string params_;
  bool too_long_ = false;
  // The character after Esc that began the string held: P, ], _, ^ or X.
  std::uint8_t string_intro_ = 0;
  int mouse_left_ = 0;
  std::deque<console::Key> keys_;
  std::deque<TerminalReply> replies_;
};

}  // namespace platform
