#include "platform/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/signals.h"

namespace platform {

TerminalInput::TerminalInput(int in_fd, bool utf8, Events& events)
    : in_fd_(in_fd), events_(events), decoder_(utf8) {}

std::optional<console::Key> TerminalInput::read_key() {
  for (;;) {
    events_.note_signals();
    if (std::optional<console::Key> k = decoder_.next()) return k;
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wakeup_fd(), POLLIN, 0}};
    const int count = fds[1].fd >= 0 ? 2 : 1;
    const bool reply = holds_reply();
    const int limit = !decoder_.pending() ? -1 : reply ? kReplyGapMs : kEscTimeoutMs;
    const int n = poll(fds, count, limit);
    if (n < 0) {
      if (errno != EINTR) return std::nullopt;
      continue;
    }
    if (n == 0) {
      if (reply) {
        decoder_.give_up_reply();
      } else {
        decoder_.timeout();
      }
      continue;
    }
    // The flags are looked at at the top of the loop, after this.
    if (count == 2 && (fds[1].revents & POLLIN)) drain_wakeup();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !read_input()) return std::nullopt;
  }
}

bool TerminalInput::read_input() {
  unsigned char buffer[256];
  const ssize_t got = ::read(in_fd_, buffer, sizeof buffer);
  if (got > 0) {
    // A reply is acted on where it stands among the keys: those after it may be in the key
    // form that it turns on.
    for (ssize_t i = 0; i < got; ++i) {
      decoder_.feed(buffer[i]);
      if (decoder_.has_reply()) take_replies();
    }
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

void TerminalInput::take_replies() {
  while (std::optional<TerminalReply> reply = decoder_.next_reply()) {
    const std::string on = queries_.on_reply(*reply);
    if (!on.empty()) decoder_.set_key_forms(queries_.forms());
    events_.reply_taken(on);
  }
}

bool TerminalInput::key_waiting() {
  // A held partial sequence becomes a key within the Esc timeout at the latest, unless it is
  // the start of an answer. What has arrived is decoded first: a terminal's reply is no key.
  for (;;) {
    if (decoder_.has_key() || (decoder_.pending() && !holds_reply())) return true;
    pollfd p{in_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) || !read_input()) return false;
  }
}

void TerminalInput::discard_waiting() {
  // Decoded, not dropped unseen: a reply among the keys still counts, and the start of one
  // that is due stays held for its rest.
  for (;;) {
    pollfd p{in_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) || !read_input()) break;
  }
  if (holds_reply()) {
    decoder_.drop_keys();
  } else {
    decoder_.clear();
  }
}

bool TerminalInput::take_typed_break() {
  for (;;) {
    pollfd p{in_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) || !read_input()) break;
  }
  return decoder_.take_typed_break();
}

void TerminalInput::settle_replies() {
  // A run that ends at once (an output fault, an error at the first step) must not leave the
  // terminal's answers to the shell that reads next. Every terminal answers the device
  // attributes request at once; the limit is for one that does not.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyGapMs);
  while (queries_.awaiting()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{in_fd_, POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !read_input()) return;
  }
}

}  // namespace platform
