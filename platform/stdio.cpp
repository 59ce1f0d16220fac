#include "platform/stdio.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool is_console(int fd) {
  return isatty(fd) == 1;
}

int answer_command_line(std::string_view out, std::string_view err, int status) {
  FdSink(1).write(out);
  FdSink(2).write(err);
  return status;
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
    ended_ = true;
    return false;
  }
}

std::optional<std::uint8_t> StreamKeyboard::next_byte(bool wait) {
  if (!fill(wait)) return std::nullopt;
  return buffer_[begin_++];
}

std::optional<console::Key> StreamKeyboard::read_key() {
  for (;;) {
    const std::optional<std::uint8_t> b = next_byte(true);
    if (!b) return std::nullopt;
    const bool after_cr = last_was_cr_;
    last_was_cr_ = *b == 13;
    if (*b == 10) {
      if (after_cr) continue;
      return console::Key::character(13);
    }
    return console::Key::character(*b);
  }
}

bool StreamKeyboard::key_waiting() {
  if (!fill(false)) return false;
  // A line feed that will be dropped is not a key.
  if (last_was_cr_ && buffer_[begin_] == 10) {
    ++begin_;
    last_was_cr_ = false;
    return key_waiting();
  }
  return true;
}

void StreamKeyboard::discard_waiting() {
  while (fill(false))
    begin_ = end_;
}

void FdSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void BufferedFdSink::write(std::string_view bytes) {
  held_.append(bytes);
  if (held_.size() >= 4096) flush();
}

void BufferedFdSink::flush() {
  out_.write(held_);
  held_.clear();
}

}  // namespace platform
