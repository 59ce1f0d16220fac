#pragma once
// What the program does on signals. SIGTERM, SIGHUP, SIGINT and SIGQUIT end it: the cleanups
// run (the terminal is handed back, the printer closed) and the exit code is 128 plus the
// signal number. SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT run the cleanups and are raised
// again with their default action. SIGWINCH is noted for the renderer; SIGPIPE is ignored, so
// a closed output shows up as a failed write.

namespace platform {

// Installs the handlers; later calls do nothing.
void install_signal_handlers();

// Adds a cleanup for a signal that ends the run, registered by the owner of what it cleans up.
// It runs in the signal handler, so it must be async-signal-safe (writing the terminal's
// restore bytes, closing the printer's descriptor). The last one added runs first, as with
// atexit(). Adding one already there does nothing; false when the list is full.
bool add_signal_cleanup(void (*cleanup)());

// Whether the terminal changed size since the last call.
bool take_resize();

// Becomes readable when the terminal changes size, so that waiting for a key also wakes on a
// resize; take_resize() empties it. -1 before the handlers are installed.
int resize_wakeup_fd();

}  // namespace platform
