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
// The signals that end the run through a handler of ours; a stop does not wait for a
// continue when one of them is already pending.
sigset_t ending;

// The faults of the program's own code: their handlers end the run at once, and blocking them
// would not stop them.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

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

// A SIGCONT, or a signal that ends the run, is waiting behind this handler's mask.
bool stop_overtaken() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  if (sigismember(&pending, SIGCONT) == 1) return true;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&ending, sig) == 1 && sigismember(&pending, sig) == 1) return true;
  }
  return false;
}

void on_suspend(int sig) {
  const int saved_errno = errno;
  if (void (*cleanup)() = suspend_cleanup.load()) cleanup();
  // Handing the terminal back may take a while (its output drains first). A continue that came
  // meanwhile would be lost by stopping now (raising a stop discards a pending SIGCONT), and a
  // signal that ends the run would have to wait for the next continue: either way the stop is
  // not made, and the terminal is taken again or the run ends once this handler returns.
  if (!stop_overtaken()) {
    // Stop as the default action does: the signal is raised again while it is blocked here,
    // and the stop comes as it is let through.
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
  }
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

namespace {

// Sets the handler of a signal that ends the run, unless the signal was found ignored (one
// system call where it was not).
void handle_ending(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);
  sa.sa_flags = flags;
  struct sigaction found {};
  if (sigaction(sig, &sa, &found) != 0) return;
  if (found.sa_handler == SIG_IGN) {
    sigaction(sig, &found, nullptr);
    return;
  }
  sigaddset(&ending, sig);
}

}  // namespace

void install_signal_handlers() {
  if (installed) return;
  installed = true;
  sigemptyset(&ending);
  // Ignored here, so that a file size limit is a write that fails like any other.
  handle(SIGPIPE, SIG_IGN, 0);
  handle(SIGXFSZ, SIG_IGN, 0);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    handle(sig, on_terminate, 0);
    sigaddset(&ending, sig);
  }
  for (int sig : kFaults)
    handle_ending(sig, on_fatal, SA_RESETHAND | SA_NODEFER);
}

void install_terminal_signal_handlers() {
  install_signal_handlers();
  if (terminal_installed) return;
  terminal_installed = true;
  // Every other signal whose default action ends the process, so that it too hands the terminal
  // back first (a run without a terminal has nothing to hand back, and its start is spared some
  // forty system calls). SIGKILL and SIGSTOP cannot be caught; the stops, SIGCONT, SIGCHLD,
  // SIGURG and SIGWINCH do not end it.
  for (int sig :
       {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGIO, SIGSTKFLT, SIGXCPU, SIGSYS})
    handle_ending(sig, on_terminate, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    handle_ending(sig, on_terminate, 0);
  // The self-pipe is made before any handler that writes to it.
  if (pipe2(wakeup, O_CLOEXEC | O_NONBLOCK) != 0) wakeup[0] = wakeup[1] = -1;
  struct sigaction found {};
  sigaction(SIGTSTP, nullptr, &found);
  if (found.sa_handler != SIG_IGN) handle(SIGTSTP, on_suspend, 0);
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

SignalBlocker::SignalBlocker() {
  sigset_t held;
  sigfillset(&held);
  for (int sig : kFaults)
    sigdelset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &before_);
}

SignalBlocker::~SignalBlocker() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace platform
