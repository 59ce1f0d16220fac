#include "platform/stdio.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/errors.h"
#include "console/standard_output.h"
#include "platform/terminfo/terminal_options.h"

namespace platform {

namespace {

// Writes all of bytes; 0, or the system's error number of the write that failed. A descriptor
// left non-blocking by whoever shares it refuses a write while its reader is behind: that is
// no failure, the write waits until it can go on.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
      continue;
    }
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

bool is_console(int fd) {
  return isatty(fd) == 1;
}

void hold_standard_descriptors() {
  // One system call looks at all three: poll marks a number that is not open with POLLNVAL (and
  // a descriptor it cannot look at, which fcntl then tells apart).
  pollfd fds[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const bool looked = poll(fds, 3, 0) >= 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (looked && (fds[fd].revents & POLLNVAL) == 0) continue;
    // The lowest free number is taken, and every lower one is already held.
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_PATH | O_CLOEXEC);
  }
}

int answer_command_line(std::string_view answer) {
  if (const int error = write_all(1, answer)) return report_output_fault(error);
  return 0;
}

int report_output_fault(int system_error) {
  if (system_error != EPIPE) {
    report_line(std::string("standard output: ") + std::strerror(system_error));
  }
  return console::output_fault_status(system_error);
}

console::ShownCharset standard_error_charset() {
  return locale_is_utf8() ? console::ShownCharset::kUtf8 : console::ShownCharset::kAscii;
}

void report_line(std::string_view text) {
  write_all(2, console::program_line(text, standard_error_charset()));
}

void FdSink::write(std::string_view bytes) {
  write_all(fd_, bytes);
}

BufferedFdSink::~BufferedFdSink() {
  write_all(fd_, held_);
}

void BufferedFdSink::write(std::string_view bytes) {
  held_.append(bytes);
  if (held_.size() >= 4096) flush();
}

void BufferedFdSink::flush() {
  const std::string bytes = std::move(held_);
  held_.clear();
  if (const int error = write_all(fd_, bytes)) throw console::OutputFault{error};
}

}  // namespace platform
