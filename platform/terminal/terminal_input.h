#pragma once
// The terminal's input while the session holds it: the wait for a key, with the signals that
// wake it, and the terminal's answers to the queries of the start, told from typed keys.
//
// An answer is told from keys by its form (terminal_replies.h): while one is still due, bytes
// that may begin one (ESC, ESC [, ESC [ ? or >, ESC P ...) wait for the rest for up to
// kReplyGapMs after the last byte came, so that an answer whose bytes come slowly (a slow
// link) is read to its end however long it takes; one that stops coming is dropped, never
// typed. Once every answer has come (the device attributes answers close the exchange) a lone
// Esc acts after kEscTimeoutMs, as ever.

#include <optional>
#include <string_view>

#include "console/screen/key.h"
#include "platform/keys/key_decoder.h"
#include "platform/terminal/terminal_queries.h"

namespace platform {

class TerminalInput {
 public:
  // What the input tells the session that holds it.
  class Events {
   public:
    // Acts on the signals noted since the last look (signals.h): a continue, a resize.
    virtual void note_signals() = 0;
    // A reply was taken; switch_on: the bytes that turn the key form on, once the replies have
    // decided it (empty otherwise). The forms are already the decoder's.
    virtual void reply_taken(std::string_view switch_on) = 0;

   protected:
    ~Events() = default;
  };

  // How long a lone Esc waits for the rest of a sequence: terminals send a key's sequence in
  // one go, so a gap this long means the Esc key itself.
  static constexpr int kEscTimeoutMs = 50;
  // How long the start of an answer that is due waits for its next byte, and the end for the
  // answers that have not come.
  static constexpr int kReplyGapMs = 1000;

  TerminalInput(int in_fd, bool utf8, Events& events);

  KeyDecoder& decoder() { return decoder_; }
  TerminalQueries& queries() { return queries_; }
  void ask(TerminalQueries queries) { queries_ = queries; }

  std::optional<console::Key> read_key();
  bool key_waiting();
  void discard_waiting();
  // Whether a break key has been typed, without waiting: what has arrived is decoded, and a
  // break among the keys is taken, the others stay.
  bool take_typed_break();
  // Waits for the answers that have not come yet, before the end.
  void settle_replies();

 private:
  // Reads what has arrived into the decoder; false when the terminal hung up.
  bool read_input();
  void take_replies();
  // Bytes are held that may begin an answer still due.
  bool holds_reply() const { return queries_.awaiting() && decoder_.holds_reply_start(); }

  int in_fd_;
  Events& events_;
  KeyDecoder decoder_;
  TerminalQueries queries_{false};
};

}  // namespace platform
