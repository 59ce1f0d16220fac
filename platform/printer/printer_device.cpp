#include "platform/printer/printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform {

namespace {

// The lp driver's major device number: /dev/lp0 and its siblings.
constexpr unsigned kParallelPortMajor = 6;

// The pause before a byte is tried again on a device that said it had room and had none.
constexpr std::chrono::milliseconds kRetryPause{20};

// The descriptor a signal handler may close. A lock-free atomic is safe to touch from a
// handler; whoever takes the descriptor out of it is the one who closes it.
std::atomic<int> g_open_printer{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Every byte must reach the printer unchanged: no LF to CR LF on output, no 8th bit stripped,
// no flow-control or signal characters taken out of the stream, 8-bit characters.
bool make_raw(int fd) {
  termios mode;
  if (tcgetattr(fd, &mode) != 0) return true;  // not a terminal: nothing to switch
  cfmakeraw(&mode);
  return tcsetattr(fd, TCSANOW, &mode) == 0;
}

std::optional<int> read_port_status(int fd) {
  int status = 0;
  if (ioctl(fd, LPGETSTATUS, &status) != 0) return std::nullopt;
  return status;
}

}  // namespace

std::string limit_text(std::chrono::milliseconds limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(limit.count()) / 1000);
  return text;
}

console::PortStatus port_status_from(int status_byte) {
  return console::PortStatus{.out_of_paper = (status_byte & LP_POUTPA) != 0,
                             .selected = (status_byte & LP_PSELECD) != 0};
}

int LinuxPrinterDevice::open() {
  if (fd_ >= 0) return 0;
  failure_ = 0;
  not_a_device_ = false;
  timed_out_ = false;
  gave_up_ = false;
  port_.reset();
  // Non-blocking, so that a FIFO without a reader is refused (ENXIO) instead of waiting for
  // one, and so that the lp driver opens a port whose printer is off line: its fault then
  // comes with the first byte, as a printer fault should. It stays so: a byte the device has
  // no room for is waited for here, within the limit.
  int fd;
  do {
    fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failure_ = errno;
  fd_ = fd;

  struct stat st;
  if (fstat(fd_, &st) != 0) return refuse(errno);
  if (!(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    not_a_device_ = true;
    return refuse(ENODEV);
  }
  // A terminal's previous mode is not put back on closing. Restoring it would either wait for
  // the queued bytes to drain, which on a stalled printer hangs the end of the run, or change
  // the framing under bytes still in the line's queue. The line stays in the mode a printer
  // needs.
  if (!make_raw(fd_)) return refuse(errno);

  parallel_port_ = S_ISCHR(st.st_mode) && major(st.st_rdev) == kParallelPortMajor;
  if (parallel_port_) {
    // The driver answers for a port only when the machine has it.
    if (!read_port_status(fd_)) return refuse(ENXIO);
    // Without abort-on-error the driver retries a faulty printer for ever inside write(); with
    // it, write() returns the fault.
    if (ioctl(fd_, LPABORT, 1) != 0) return refuse(errno);
  }
  g_open_printer.store(fd_);
  return 0;
}

int LinuxPrinterDevice::refuse(int system_error) {
  ::close(fd_);
  fd_ = -1;
  return failure_ = system_error != 0 ? system_error : EIO;
}

int LinuxPrinterDevice::write_byte(std::uint8_t byte) {
  const auto deadline = std::chrono::steady_clock::now() + waits_.limit;
  for (;;) {
    const ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) {
      said_room_ = false;
      return 0;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const int ended = wait_for_room(deadline); ended != 0) return ended;
      continue;
    }
    // A device that takes nothing and reports nothing is as faulty as one that reports EIO.
    failure_ = n == 0 ? EIO : errno;
    if (parallel_port_ && failure_ == EIO) {
      if (const std::optional<int> status = read_port_status(fd_))
        port_ = port_status_from(*status);
    }
    return failure_;
  }
}

int LinuxPrinterDevice::wait_for_room(std::chrono::steady_clock::time_point deadline) {
  if (waits_.break_typed && waits_.break_typed()) {
    gave_up_ = true;
    return failure_ = EINTR;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now >= deadline) {
    gave_up_ = true;
    timed_out_ = true;
    return failure_ = ETIMEDOUT;
  }
  const auto wait =
      std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now), kBreakLookInterval);
  if (said_room_) {
    said_room_ = false;
    std::this_thread::sleep_for(std::min(wait, kRetryPause));
    return 0;
  }
  pollfd p{fd_, POLLOUT, 0};
  said_room_ = poll(&p, 1, static_cast<int>(wait.count())) > 0;
  return 0;
}

std::string LinuxPrinterDevice::reason() const {
  if (not_a_device_) return "not a character device or FIFO";
  if (timed_out_) return "took no byte within " + limit_text(waits_.limit);
  if (failure_ == EINTR) return "broken off";
  if (port_ && port_->out_of_paper) return "out of paper";
  if (port_ && !port_->selected) return "off line";
  return std::strerror(failure_);
}

void LinuxPrinterDevice::close() {
  int fd = fd_;
  if (fd < 0) return;
  fd_ = -1;
  // If a signal handler took the descriptor first, it has closed it already.
  if (!g_open_printer.compare_exchange_strong(fd, -1)) return;
  // A terminal line would not close before it has sent what it holds: on a stalled line that
  // is never, or only after the line's own wait.
  if (gave_up_) tcflush(fd, TCOFLUSH);
  ::close(fd);
}

void printer_emergency_close() {
  const int fd = g_open_printer.exchange(-1);
  if (fd >= 0) ::close(fd);
}

}  // namespace platform
