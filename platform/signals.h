#pragma once
// What the program does on signals. Every signal whose default action ends the process runs
// the cleanups first (the terminal is handed back, the printer closed):
//
//   SIGTERM, SIGHUP, SIGINT, SIGQUIT, and, once a terminal is taken, any other found at its
//   default that would end the process (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR,
//   SIGIO, SIGSTKFLT, SIGXCPU, SIGSYS, the real-time signals): the exit code is 128 plus the
//   signal number (without a terminal those keep their default action, which ends the process
//   by that signal: the same status to the shell, with nothing to hand back)
//   SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, the faults of the program's own code:
//   raised again with their default action (a core dump where the system makes one)
//
// A signal found ignored at the start stays ignored, except the first four. SIGXFSZ is ignored,
// so a file size limit shows up as a failed write (EFBIG), as SIGPIPE is for a closed output.
// SIGTSTP runs the suspend cleanup (the terminal is handed back) and then stops the program
// with the default action, unless a SIGCONT or a signal that ends the run came meanwhile;
// SIGCONT is noted, so that the terminal is taken again. SIGWINCH is noted for the renderer.
//
// Every signal that is noted also makes wakeup_fd() readable, so that a wait for a key wakes
// on it: a handler only sets a flag and writes a byte.

#include <csignal>

namespace platform {

// Installs the handlers of the signals that end the run, and ignores SIGPIPE and SIGXFSZ; later
// calls do nothing.
void install_signal_handlers();
// Installs those and the handlers that only matter once a terminal is taken: the other signals
// that would end the process, SIGTSTP, SIGCONT, SIGWINCH and the self-pipe behind wakeup_fd().
// Whoever takes a terminal calls it first; later calls do nothing. Without a terminal these signals
// keep their default actions, which do the same there. A SIGTSTP that is ignored at the start (a
// shell without job control) stays ignored.
void install_terminal_signal_handlers();

// Adds a cleanup for a signal that ends the run, registered by the owner of what it cleans up.
// It runs in the signal handler, so it must be async-signal-safe (writing the terminal's
// restore bytes, closing the printer's descriptor). The last one added runs first, as with
// atexit(). Adding one already there does nothing; false when the list is full.
bool add_signal_cleanup(void (*cleanup)());

// What runs when the program is stopped by SIGTSTP, before it stops: hands the terminal back.
// Async-signal-safe like the cleanups; the last one set replaces the one before.
void set_suspend_cleanup(void (*cleanup)());

// SIGINT becomes the break key instead of ending the run: it is noted for take_break(). For a
// terminal whose keys are read a line at a time, where Ctrl+C reaches the program only as the
// signal.
void set_break_on_interrupt(bool on);

// Whether the terminal changed size since the last call.
bool take_resize();
// Whether the program was continued after a stop since the last call.
bool take_continued();
// Whether SIGINT came as the break key since the last call.
bool take_break();

// Becomes readable when a signal is noted; drain_wakeup() empties it. Whoever drains it reads
// every flag afterwards, so that none is left set without a byte to wake the next wait. -1
// before install_terminal_signal_handlers().
int wakeup_fd();
void drain_wakeup();

// Holds back every signal that ends or stops the run (all but the faults of the program's own
// code) while the terminal's modes are being changed, so that no handler finds a mode set whose
// undoing the record does not hold yet. Nests.
class SignalBlocker {
 public:
  SignalBlocker();
  ~SignalBlocker();
  SignalBlocker(const SignalBlocker&) = delete;
  SignalBlocker& operator=(const SignalBlocker&) = delete;

 private:
  sigset_t before_;
};

}  // namespace platform
