#pragma once
// The terminal while the program runs: takes its modes, draws the grid on it (renderer.h),
// reads its keys (key_decoder.h), follows its size, and hands it back (terminal_restore.h).
//
// Nothing is written when the session opens but the keypad's transmit mode, on a terminal that
// has one; the first refresh draws the whole screen.

#include <memory>

#include "console/display.h"
#include "console/keyboard.h"

namespace platform {

class TerminalSession {
 public:
  // in_fd: the descriptor keys are read from (-1 when keys come from elsewhere); out_fd: the
  // terminal drawn on. Null when out_fd is not a terminal. Sets the terminal's modes at once
  // and installs the signal handlers (see signals.h), so that no way out leaves them set.
  static std::unique_ptr<TerminalSession> open(int in_fd, int out_fd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  console::Display& display();
  // Valid only when the session was opened with in_fd >= 0.
  console::Keyboard& keyboard();
  // Hands the terminal back as it was found; later calls do nothing.
  void restore();

  // Public in name only, so that the pieces of the implementation can refer to it.
  struct Impl;

 private:
  explicit TerminalSession(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
