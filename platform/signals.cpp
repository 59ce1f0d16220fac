#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/terminal.h"

namespace platform {
namespace {

std::atomic<void (*)()> cleanup_hook{nullptr};
volatile std::sig_atomic_t resized = 0;
// The self-pipe of SIGWINCH: read end, write end.
int wakeup[2] = {-1, -1};
bool installed = false;

void on_terminate(int sig) {
  emergency_restore();
  if (void (*cleanup)() = cleanup_hook.load()) cleanup();
  _exit(128 + sig);
}

void on_fatal(int sig) {
  emergency_restore();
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

void set_signal_cleanup(void (*cleanup)()) {
  cleanup_hook.store(cleanup);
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
