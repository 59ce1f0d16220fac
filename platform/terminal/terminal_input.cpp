#include "platform/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/signals.h"

namespace platform {

TerminalInput::TerminalInput(int in_fd, bool utf8, Events& events, Clock clock)
    : in_fd_(in_fd), events_(events), clock_(std::move(clock)), decoder_(utf8) {}

std::optional<console::Key> TerminalInput::read_key() {
  for (;;) {
    events_.note_signals();
    if (std::optional<console::Key> k = decoder_.next()) return k;
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wakeup_fd(), POLLIN, 0}};
    const int count = fds[1].fd >= 0 ? 2 : 1;
    const int n = poll(fds, count, wait_limit());
    if (n < 0) {
      if (errno != EINTR) return std::nullopt;
      continue;
    }
    if (n == 0) {
      quiet();
      continue;
    }
    // The flags are looked at at the top of the loop, after this.
    if (count == 2 && (fds[1].revents & POLLIN)) drain_wakeup();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !read_input()) return std::nullopt;
  }
}

int TerminalInput::wait_limit() const {
  if (queries_.awaiting()) {
    // Woken when the answers due are given up; a sequence held that is no reply is a key's.
    const int left = until_given_up();
    if (!decoder_.pending() || decoder_.holds_reply_start()) return left;
    return std::min(kEscTimeoutMs, left);
  }
  if (!decoder_.pending()) return -1;
  return decoder_.holds_certain_reply() ? kReplyGapMs : kEscTimeoutMs;
}

void TerminalInput::quiet() {
  if (queries_.awaiting()) {
    if (until_given_up() == 0) return give_up_if_late();
    // Not yet their time: what is held of an answer waits on.
    if (!decoder_.pending() || decoder_.holds_reply_start()) return;
  } else if (decoder_.holds_certain_reply()) {
    // A late reply that stopped coming.
    return decoder_.give_up_reply();
  }
  decoder_.timeout();
}

int TerminalInput::until_given_up() const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      last_answer_ + std::chrono::milliseconds(kReplyGapMs) - clock_());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kReplyGapMs));
}

void TerminalInput::give_up_if_late() {
  if (!queries_.awaiting() || until_given_up() > 0) return;
  queries_.give_up();
  // What was held of an answer is dropped; a lone Esc held is the Esc key.
  if (decoder_.holds_reply_start()) decoder_.give_up_reply();
  events_.answers_given_up();
}

bool TerminalInput::read_input() {
  unsigned char buffer[256];
  const ssize_t got = ::read(in_fd_, buffer, sizeof buffer);
  if (got > 0) {
    // A reply is acted on where it stands among the keys: those after it may be in the key
    // form that it turns on.
    bool replied = false;
    for (ssize_t i = 0; i < got; ++i) {
      decoder_.feed(buffer[i]);
      if (decoder_.has_reply()) replied = take_replies() || replied;
    }
    // What came was (or may begin) an answer: the answers due are waited for from now. An Esc
    // or ESC [ alone counts only while they are still waited for: later it is the user's key.
    if (replied || decoder_.holds_certain_reply() ||
        (decoder_.holds_reply_start() && until_given_up() > 0)) {
      last_answer_ = clock_();
    }
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

bool TerminalInput::read_arrived() {
  for (;;) {
    pollfd p{in_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return true;
    if (!read_input()) return false;
  }
}

bool TerminalInput::take_replies() {
  bool taken = false;
  while (std::optional<TerminalReply> reply = decoder_.next_reply()) {
    taken = true;
    const std::string on = queries_.on_reply(*reply);
    if (!on.empty()) decoder_.set_key_forms(queries_.forms());
    events_.reply_taken(on);
  }
  return taken;
}

bool TerminalInput::key_waiting() {
  // A held partial sequence becomes a key within the Esc timeout at the latest, unless it is
  // (or may begin) a reply. What has arrived is decoded first: a terminal's reply is no key.
  if (decoder_.has_key()) return true;
  if (!read_arrived()) return decoder_.has_key();
  give_up_if_late();
  return decoder_.has_key() || (decoder_.pending() && !holds_reply());
}

void TerminalInput::discard_waiting() {
  // Decoded, not dropped unseen: a reply among the keys still counts, and the start of one
  // stays held for its rest.
  if (read_arrived()) give_up_if_late();
  if (holds_reply()) {
    decoder_.drop_keys();
  } else {
    decoder_.clear();
  }
}

bool TerminalInput::take_typed_break() {
  read_arrived();
  return decoder_.take_typed_break();
}

void TerminalInput::settle_replies() {
  // A run that ends at once (an output fault, an error at the first step) must not leave the
  // terminal's answers to the shell that reads next. Every terminal answers the device
  // attributes request at once; the limit is for one that does not.
  while (queries_.awaiting()) {
    pollfd p{in_fd_, POLLIN, 0};
    const int n = poll(&p, 1, until_given_up());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && !read_input())) return;
    if (n == 0) give_up_if_late();
  }
}

}  // namespace platform
