#include "platform/terminal/terminal_restore.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/signals.h"

namespace platform {
namespace {

// How long an end by a signal waits at most for the answers still due, as the normal end does.
constexpr long kReplyLimitMs = 1000;

// The restore bytes are double-buffered: a new string is written into the buffer not in use
// and then published, so a handler never sees a half-written one.
struct Record {
  std::atomic<bool> armed{false};
  int out_fd = -1;
  int modes_count = 0;
  FoundModes found[2]{};
  char bytes[2][kRestoreCapacity]{};
  std::size_t length[2] = {0, 0};
  std::atomic<int> current{0};
  std::atomic<int> reply_fd{-1};
  std::atomic<int> replies_due{0};
};

Record record;

void write_all(int fd, const char* p, std::size_t left) noexcept {
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

long now_ms() noexcept {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Reads the terminal's input until the answers due have come (each device attributes answer,
// CSI ? ... c, counted by its final byte) or the limit has passed. The input is still raw here.
void read_off_replies() noexcept {
  const int fd = record.reply_fd.load();
  int due = record.replies_due.load();
  if (fd < 0 || due <= 0) return;
  const long deadline = now_ms() + kReplyLimitMs;
  // Where the scan stands: 0 nothing, 1 after ESC, 2 after ESC [, 3 inside ESC [ ? ...
  int state = 0;
  while (due > 0) {
    const long left = deadline - now_ms();
    if (left <= 0) return;
    pollfd p{fd, POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !(p.revents & POLLIN)) return;
    unsigned char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) {
      const unsigned char b = buffer[i];
      if (b == 0x1b) {
        state = 1;
      } else if (state == 1) {
        state = b == '[' ? 2 : 0;
      } else if (state == 2) {
        state = b == '?' ? 3 : 0;
      } else if (state == 3 && b == 'c') {
        state = 0;
        --due;
      } else if (state == 3 && !((b >= '0' && b <= '9') || b == ';')) {
        state = 0;
      }
    }
  }
}

void hand_back(int when, bool discard_input) noexcept {
  if (!record.armed.exchange(false)) return;
  const int i = record.current.load();
  write_all(record.out_fd, record.bytes[i], record.length[i]);
  if (discard_input) read_off_replies();
  for (int k = 0; k < record.modes_count; ++k) {
    tcsetattr(record.found[k].fd, when, &record.found[k].modes);
    if (discard_input) tcflush(record.found[k].fd, TCIFLUSH);
  }
}

}  // namespace

void keep_terminal_record(int out_fd, const FoundModes* found, int count) {
  record.armed.store(false);
  record.out_fd = out_fd;
  record.modes_count = std::min(count, 2);
  std::copy(found, found + record.modes_count, record.found);
  record.replies_due.store(0);
  publish_restore_bytes("");
  add_signal_cleanup(emergency_restore);
  set_suspend_cleanup(suspend_restore);
  record.armed.store(true);
}

void rearm_terminal_record() {
  if (record.out_fd >= 0) record.armed.store(true);
}

void publish_restore_bytes(std::string_view bytes) {
  if (bytes.size() > kRestoreCapacity) return;
  const int next = 1 - record.current.load();
  std::memcpy(record.bytes[next], bytes.data(), bytes.size());
  record.length[next] = bytes.size();
  record.current.store(next);
}

void publish_replies_due(int fd, int due) {
  record.replies_due.store(0);
  record.reply_fd.store(fd);
  record.replies_due.store(due);
}

void restore_terminal() {
  hand_back(TCSADRAIN, false);
}

void emergency_restore() noexcept {
  hand_back(TCSANOW, true);
}

void suspend_restore() noexcept {
  hand_back(TCSADRAIN, false);
}

}  // namespace platform
