#pragma once
// Turns the bytes a terminal sends into keys. Nothing here reads a descriptor: bytes are fed in
// as they arrive and keys come out, so a test or a fuzzer drives it exactly as the keyboard does.
//
// Understood, each with Shift, Ctrl and Alt where the terminal reports them:
//   xterm, VTE, tmux, screen:  CSI A-D / H / F, CSI 1;m A-D / H / F / P-S, CSI n~ and CSI n;m~
//                              (m = 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8, Meta taken as Alt),
//                              CSI Z (Shift+Tab), SS3 A-D / H / F / P-S, SS3 m A-D / P-S,
//                              CSI 27;m;c~ and CSI c;m u (keys reported by code)
//   rxvt:                      CSI n$ (Shift), CSI n^ (Ctrl), CSI n@ (Ctrl+Shift), CSI a-d
//                              (Shift+arrow), SS3 a-d (Ctrl+arrow), CSI 25~-34~ (Shift+F3-F10)
//   Linux console:             CSI [A-E (F1-F5), CSI 1~-6~
//   any terminal:              Esc before a key or a sequence (Alt), SS3 j-y (application keypad)
// A lone Esc cannot be told from the start of a sequence by its bytes: the keyboard calls
// timeout() when no further byte came soon after it.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"

namespace platform {

class KeyDecoder {
 public:
  // utf8: the terminal sends UTF-8; otherwise a byte from 128 up is the ISO 8859-1 character of
  // that code.
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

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

  bool has_key() const { return !keys_.empty(); }
  std::optional<console::Key> next();
  // Drops decoded keys and any partial sequence.
  void clear();

 private:
  enum class State : std::uint8_t { kGround, kEsc, kCsi, kSs3, kLinuxF, kUtf8 };

  void ground(std::uint8_t b);
  void escape(std::uint8_t b);
  void csi(std::uint8_t b);
  void ss3(std::uint8_t b);
  void linux_f(std::uint8_t b);
  void utf8(std::uint8_t b);
  // A byte that cannot continue the sequence held: the sequence is unknown, the byte starts over.
  void abandon(std::uint8_t b);
  void emit(console::Key k);
  console::Key control(std::uint8_t b) const;
  console::Key typed(char32_t c) const;
  // A key that the terminal reports by its character code, with modifiers.
  console::Key by_code(int c, std::uint8_t mods) const;

  bool utf8_;
  State state_ = State::kGround;
  // An Esc came first: the next key is with Alt (or, if no sequence follows, it was Esc).
  bool alt_ = false;
  // Parameter and intermediate bytes of the CSI or SS3 sequence held.
  std::string params_;
  bool too_long_ = false;
  char32_t code_point_ = 0;
  int continuation_left_ = 0;
  char32_t smallest_ = 0;
  std::deque<console::Key> keys_;
};

}  // namespace platform
