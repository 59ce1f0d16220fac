#pragma once
// The terminal's input while the session holds it: the wait for a key, with the signals that
// wake it, and the terminal's answers to the queries of the start, told from typed keys.
//
// An answer is told from keys by its form (terminal_replies.h): while one is still due, bytes
// that may begin one (ESC, ESC [, ESC [ ? or >, ESC P ...) wait for the rest, so that an answer
// whose bytes come slowly (a slow link) is read to its end however long it takes. The answers
// due are given up when nothing of one has come for kReplyGapMs (since the queries were sent,
// or since the last byte of a reply): a terminal that never answers (a dumb emulator, a serial
// link) is waited for that long once, not for the whole run. What was held of an answer then is
// dropped, never typed, but a lone Esc held is the Esc key. From then on, and once every answer
// has come (the device attributes answers close the exchange), a lone Esc acts after
// kEscTimeoutMs, as ever. A reply that comes after that is still no key: whole in one read it
// is taken out of the keys by its form, and what is held past its marker (ESC [ ? ...) waits
// kReplyGapMs for its rest and is then dropped; only its ESC or ESC [, cut off by a pause
// longer than kEscTimeoutMs, cannot be told from keys. A string the terminal sends (DCS, OSC,
// APC, PM, SOS: key_decoder.h) is no key either, asked for or not: it is dropped whole, and one
// whose terminator has not come kReplyGapMs after its last byte is dropped then, the bytes
// after that being keys again.

#include <chrono>
#include <functional>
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
    // The answers still due were given up: none is due any more.
    virtual void answers_given_up() = 0;

   protected:
    ~Events() = default;
  };

  // How long a lone Esc waits for the rest of a sequence: terminals send a key's sequence in
  // one go, so a gap this long means the Esc key itself.
  static constexpr int kEscTimeoutMs = 50;
  // How long the answers due are waited for after the queries were sent or a byte of a reply
  // came, and a reply held past its marker for its next byte.
  static constexpr int kReplyGapMs = 1000;

  // The time now, for the waits on the answers: steady_clock's unless a test gives its own.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  TerminalInput(int in_fd, bool utf8, Events& events, Clock clock = std::chrono::steady_clock::now);

  KeyDecoder& decoder() { return decoder_; }
  TerminalQueries& queries() { return queries_; }
  void ask(TerminalQueries queries) { queries_ = queries; }
  // The queries have been sent: their answers are waited for from now.
  void queries_sent() { last_answer_ = clock_(); }

  std::optional<console::Key> read_key();
  bool key_waiting();
  void discard_waiting();
  // Whether a break key has been typed, without waiting: what has arrived is decoded, and a
  // break among the keys is taken, the others stay.
  bool take_typed_break();
  // Waits for the answers that have not come yet, before the end, as long as they would be
  // waited for in a key read.
  void settle_replies();

 private:
  // Reads what has arrived into the decoder; false when the terminal hung up.
  bool read_input();
  // Reads everything that has arrived, without waiting; false when the terminal hung up.
  bool read_arrived();
  // Hands the replies decoded to the queries; whether there was any.
  bool take_replies();
  // Bytes are held that are, or may begin, a reply: they are no key yet.
  bool holds_reply() const {
    return (queries_.awaiting() && decoder_.holds_reply_start()) || decoder_.holds_certain_reply();
  }
  // The poll limit of a key read (-1: none).
  int wait_limit() const;
  // The limit of a key read passed with nothing read.
  void quiet();
  // Milliseconds left until the answers due are given up (0 when that time has come).
  int until_given_up() const;
  // Nothing has arrived to read: gives the answers due up if their time has come.
  void give_up_if_late();

  int in_fd_;
  Events& events_;
  Clock clock_;
  KeyDecoder decoder_;
  TerminalQueries queries_{false};
  // When the queries were sent or a byte of a reply last came.
  std::chrono::steady_clock::time_point last_answer_{};
};

}  // namespace platform
