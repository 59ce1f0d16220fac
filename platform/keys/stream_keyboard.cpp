#include "platform/keys/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

std::optional<console::Key> LineEndRule::take(std::uint8_t b) {
  const bool dropped = drops(b);
  after_cr_ = b == 13;
  if (dropped) return std::nullopt;
  return console::Key::character(b == 10 ? 13 : b);
}

bool StreamKeyboard::fill(bool wait) {
  if (begin_ < end_) return true;
  if (ended_) return false;
  if (!wait) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    // A descriptor left non-blocking by whoever shares it has no byte yet: that is no end.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait) return false;
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, -1);
      continue;
    }
    ended_ = true;
    return false;
  }
}

std::optional<console::Key> StreamKeyboard::read_key() {
  while (fill(true)) {
    if (const std::optional<console::Key> k = line_ends_.take(buffer_[begin_++])) return k;
  }
  return std::nullopt;
}

bool StreamKeyboard::key_waiting() {
  while (fill(false)) {
    if (!line_ends_.drops(buffer_[begin_])) return true;
    // A byte that gives no key is not a key waiting: it goes now.
    line_ends_.take(buffer_[begin_++]);
  }
  return false;
}

bool StreamKeyboard::take_typed_break() {
  if (!fill(false)) return false;
  unsigned char* const begin = buffer_ + begin_;
  unsigned char* const end = buffer_ + end_;
  unsigned char* const found = std::find(begin, end, 3);
  if (found == end) return false;
  // The bytes before it move up by one, so that the buffer keeps its order.
  std::copy_backward(begin, found, found + 1);
  ++begin_;
  return true;
}

void StreamKeyboard::discard_waiting() {
  while (fill(false)) {
    // The last byte dropped decides whether a line feed that comes next ends its line.
    line_ends_.take(buffer_[end_ - 1]);
    begin_ = end_;
  }
}

}  // namespace platform
