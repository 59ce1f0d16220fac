#pragma once
// What the program does on signals. SIGTERM, SIGHUP, SIGINT and SIGQUIT end it: the terminal is
// handed back (emergency_restore), the registered cleanup runs, and the exit code is 128 plus
// the signal number. SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT hand the terminal back and are
// raised again with their default action. SIGWINCH is noted for the renderer; SIGPIPE is
// ignored, so a closed output shows up as a failed write.

namespace platform {

// Installs the handlers; later calls do nothing.
void install_signal_handlers();

// Runs in the signal handler after the terminal is handed back, so it must be
// async-signal-safe (closing the printer's descriptor, for example). Null for none.
void set_signal_cleanup(void (*cleanup)());

// Whether the terminal changed size since the last call.
bool take_resize();

// Becomes readable when the terminal changes size, so that waiting for a key also wakes on a
// resize; take_resize() empties it. -1 before the handlers are installed.
int resize_wakeup_fd();

}  // namespace platform
