#include "platform/stdio.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool is_console(int fd) {
  return isatty(fd) == 1;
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
