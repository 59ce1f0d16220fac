#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {
namespace {

// The cleanups, in the order they were added; filled once each, never emptied.
constexpr int kMaxCleanups = 4;
std::atomic<void (*)()> cleanups[kMaxCleanups]{};
std::atomic<int> cleanup_count{0};
volatile std::sig_atomic_t resized = 0;
// The self-pipe of SIGWINCH: read end, write end.
int wakeup[2] = {-1, -1};
bool installed = false;

void run_cleanups() {
  for (int k = cleanup_count.load(); k-- > 0;) {
    if (void (*cleanup)() = cleanups[k].load()) cleanup();
  }
}

void on_terminate(int sig) {
  run_cleanups();
  _exit(128 + sig);
}

void on_fatal(int sig) {
  run_cleanups();
  // The handler was reset to the default action on entry (SA_RESETHAND).
  raise(sig);
}

void on_resize(int) {
  const int saved_errno = errno;
  resized = 1;
  if (wakeup[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(wakeup[1], &byte, 1);
  }
  errno = saved_errno;
}

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_signal_handlers() {
  if (installed) return;
  installed = true;
  if (pipe2(wakeup, O_CLOEXEC | O_NONBLOCK) != 0) wakeup[0] = wakeup[1] = -1;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
    handle(sig, on_terminate, 0);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    handle(sig, on_fatal, SA_RESETHAND | SA_NODEFER);
  // No SA_RESTART: a wait for a key returns to look at the new size.
  handle(SIGWINCH, on_resize, 0);
  signal(SIGPIPE, SIG_IGN);
}

bool add_signal_cleanup(void (*cleanup)()) {
  const int count = cleanup_count.load();
  for (int k = 0; k < count; ++k) {
    if (cleanups[k].load() == cleanup) return true;
  }
  if (count == kMaxCleanups) return false;
  cleanups[count].store(cleanup);
  cleanup_count.store(count + 1);
  return true;
}

bool take_resize() {
  if (wakeup[0] >= 0) {
    char drain[64];
    while (read(wakeup[0], drain, sizeof drain) > 0) {
    }
  }
  const bool was = resized != 0;
  resized = 0;
  return was;
}

int resize_wakeup_fd() {
  return wakeup[0];
}

}  // namespace platform
