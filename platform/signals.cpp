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
std::atomic<void (*)()> suspend_cleanup{nullptr};
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t break_signal = 0;
volatile std::sig_atomic_t break_on_interrupt = 0;
// The self-pipe of the noted signals: read end, write end.
int wakeup[2] = {-1, -1};
bool installed = false;
bool terminal_installed = false;
bool suspend_handled = false;

void run_cleanups() {
  for (int k = cleanup_count.load(); k-- > 0;) {
    if (void (*cleanup)() = cleanups[k].load()) cleanup();
  }
}

void wake() {
  if (wakeup[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(wakeup[1], &byte, 1);
  }
}

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void on_terminate(int sig) {
  if (sig == SIGINT && break_on_interrupt) {
    const int saved_errno = errno;
    break_signal = 1;
    wake();
    errno = saved_errno;
    return;
  }
  run_cleanups();
  _exit(128 + sig);
}

void on_fatal(int sig) {
  run_cleanups();
  // The handler was reset to the default action on entry (SA_RESETHAND).
  raise(sig);
}

void on_suspend(int sig) {
  const int saved_errno = errno;
  if (void (*cleanup)() = suspend_cleanup.load()) cleanup();
  // Stop as the default action does: the signal is raised again while it is blocked here, and
  // the stop comes as it is let through.
  signal(sig, SIG_DFL);
  raise(sig);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Continued. Noted here as well as by SIGCONT: in an orphaned process group the stop does
  // not happen at all, and the terminal must still be taken again.
  sigprocmask(SIG_BLOCK, &only, nullptr);
  handle(sig, on_suspend, 0);
  continued = 1;
  wake();
  errno = saved_errno;
}

void on_noted(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) resized = 1;
  if (sig == SIGCONT) continued = 1;
  wake();
  errno = saved_errno;
}

}  // namespace

void install_signal_handlers() {
  if (installed) return;
  installed = true;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
    handle(sig, on_terminate, 0);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    handle(sig, on_fatal, SA_RESETHAND | SA_NODEFER);
  handle(SIGPIPE, SIG_IGN, 0);
}

void install_terminal_signal_handlers() {
  install_signal_handlers();
  if (terminal_installed) return;
  terminal_installed = true;
  // The self-pipe is made before any handler that writes to it.
  if (pipe2(wakeup, O_CLOEXEC | O_NONBLOCK) != 0) wakeup[0] = wakeup[1] = -1;
  struct sigaction found {};
  sigaction(SIGTSTP, nullptr, &found);
  suspend_handled = found.sa_handler != SIG_IGN;
  if (suspend_handled) handle(SIGTSTP, on_suspend, 0);
  // No SA_RESTART: a wait for a key returns to look at what was noted.
  handle(SIGCONT, on_noted, 0);
  handle(SIGWINCH, on_noted, 0);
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

void set_suspend_cleanup(void (*cleanup)()) {
  suspend_cleanup.store(cleanup);
}

void set_break_on_interrupt(bool on) {
  break_on_interrupt = on ? 1 : 0;
}

namespace {
bool take(volatile std::sig_atomic_t& flag) {
  const bool was = flag != 0;
  flag = 0;
  return was;
}
}  // namespace

bool take_resize() {
  return take(resized);
}

bool take_continued() {
  return take(continued);
}

bool take_break() {
  return take(break_signal);
}

int wakeup_fd() {
  return wakeup[0];
}

void drain_wakeup() {
  if (wakeup[0] < 0) return;
  char drain[64];
  while (read(wakeup[0], drain, sizeof drain) > 0) {
  }
}

SuspendBlocker::SuspendBlocker() : blocked_(suspend_handled) {
  if (!blocked_) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_BLOCK, &only, nullptr);
}

SuspendBlocker::~SuspendBlocker() {
  if (!blocked_) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace platform
