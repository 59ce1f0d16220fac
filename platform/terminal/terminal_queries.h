#pragma once
// What the program asks the terminal at start, and what it makes of the answers: the key forms
// (the kitty keyboard protocol where the terminal answers its query, else xterm's
// modifyOtherKeys where it answers that one, else the bytes it sends by itself; either form
// tells Ctrl+Enter, Ctrl+J, Ctrl+Backspace and keypad Enter apart) and the terminal's cursor
// shape, which is the one to hand back at the end.
//
// Pure: the session sends queries(), hands over each reply the key decoder finds among the
// typed keys (terminal_replies.h), and writes what on_reply() returns. Each query is followed
// by a device attributes request, which every terminal answers in order, so the answer to a
// query has come by the time the request's answer does. A terminal that answers nothing (a
// dumb emulator, a serial link) is given up on (give_up()) when nothing of an answer has come
// for a while: it keeps its own key bytes and gets the default shape back, and an answer that
// comes after that changes nothing.

#include <string>
#include <string_view>

#include "platform/keys/key_decoder.h"
#include "platform/keys/terminal_replies.h"

namespace platform {

class TerminalQueries {
 public:
  // ask: the terminal is asked at all (not the Linux console, which has neither key form and
  // takes some of the queries for other requests; not a terminal whose keys are read
  // elsewhere). ask_shape: its cursor shape too (only a terminal with xterm's shapes).
  explicit TerminalQueries(bool ask, bool ask_shape = false)
      : ask_(ask), ask_shape_(ask && ask_shape) {}

  // The queries to send at start; empty when the terminal is not asked.
  std::string queries() const;
  // A reply from the terminal. Returns the bytes that turn a key form on, once the replies
  // have decided it (empty otherwise, and for every reply after that).
  std::string on_reply(const TerminalReply& reply);
  // Queries were sent whose device attributes answers have not all come yet, and they are
  // still waited for.
  bool awaiting() const { return answers_due() > 0; }
  // How many of those answers have not come (none once given up).
  int answers_due() const {
    return !given_up_ && attributes_answered_ < expected_answers()
               ? expected_answers() - attributes_answered_
               : 0;
  }
  // The answers that have not come are no longer waited for: the key form and the shape stay
  // as the answers so far have left them, and later replies are ignored.
  void give_up() { given_up_ = true; }

  // The key form in effect, for the decoder.
  KeyDecoder::KeyForms forms() const { return forms_; }
  // The bytes that turn the form in effect on again (after a suspend) and off (at every end).
  std::string_view enable() const;
  std::string_view undo() const;
  // The cursor shape the terminal reported (0-6 as ESC [ n SP q takes it), or -1 when it did
  // not say.
  int cursor_shape() const { return cursor_shape_; }

 private:
  int expected_answers() const { return ask_ ? (ask_shape_ ? 3 : 2) : 0; }

  bool ask_;
  bool ask_shape_;
  bool kitty_answered_ = false;
  bool modify_other_keys_answered_ = false;
  int attributes_answered_ = 0;
  bool decided_ = false;
  bool given_up_ = false;
  KeyDecoder::KeyForms forms_ = KeyDecoder::KeyForms::kLegacy;
  int cursor_shape_ = -1;
};

}  // namespace platform
