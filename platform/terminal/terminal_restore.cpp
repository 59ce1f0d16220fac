#include "platform/terminal/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/signals.h"

namespace platform {
namespace {

// The restore bytes are double-buffered: a new string is written into the buffer not in use
// and then published, so a handler never sees a half-written one.
struct Record {
  static constexpr std::size_t kCapacity = 256;
  std::atomic<bool> armed{false};
  int out_fd = -1;
  int modes_count = 0;
  FoundModes found[2]{};
  char bytes[2][kCapacity]{};
  std::size_t length[2] = {0, 0};
  std::atomic<int> current{0};
};

Record record;

void hand_back(int when) noexcept {
  if (!record.armed.exchange(false)) return;
  const int i = record.current.load();
  const char* p = record.bytes[i];
  std::size_t left = record.length[i];
  while (left > 0) {
    const ssize_t n = write(record.out_fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  for (int k = 0; k < record.modes_count; ++k)
    tcsetattr(record.found[k].fd, when, &record.found[k].modes);
}

}  // namespace

void keep_terminal_record(int out_fd, const FoundModes* found, int count) {
  record.armed.store(false);
  record.out_fd = out_fd;
  record.modes_count = std::min(count, 2);
  std::copy(found, found + record.modes_count, record.found);
  publish_restore_bytes("");
  add_signal_cleanup(emergency_restore);
  set_suspend_cleanup(suspend_restore);
  record.armed.store(true);
}

void rearm_terminal_record() {
  if (record.out_fd >= 0) record.armed.store(true);
}

void publish_restore_bytes(std::string_view bytes) {
  const int next = 1 - record.current.load();
  const std::size_t n = std::min(bytes.size(), Record::kCapacity);
  std::memcpy(record.bytes[next], bytes.data(), n);
  record.length[next] = n;
  record.current.store(next);
}

void restore_terminal() {
  hand_back(TCSADRAIN);
}

void emergency_restore() noexcept {
  hand_back(TCSANOW);
}

void suspend_restore() noexcept {
  hand_back(TCSADRAIN);
}

}  // namespace platform
