#pragma once
// The terminal while the program runs: takes its modes, draws the grid on it (renderer.h),
// reads its keys (key_decoder.h), follows its size, and hands it back (terminal_restore.h).
//
// When the session opens it sends the keypad's transmit mode, on a terminal that has one, and
// asks the terminal for its key forms and its cursor shape (terminal_queries.h), where the keys
// come from the same terminal; the answers are taken among the keys as they come, and the end
// waits for those still on their way. The first refresh draws the whole screen. A locale that
// is not UTF-8 gives the renderer and the decoder its own character set (cp437_charset.h).
//
// SIGTSTP hands the terminal back as at an end (terminal_restore.h); the continue is noted, and
// the next refresh or wait for a key takes the modes, the keypad mode and the key form again
// and repaints.

#include <memory>

#include "console/screen/display.h"
#include "console/screen/keyboard.h"
#include "platform/terminal/renderer.h"

namespace platform {

class TerminalSession {
 public:
  // in_fd: the descriptor keys are read from (-1 when keys come from elsewhere); out_fd: the
  // terminal drawn on. Null when out_fd is not a terminal. Sets the terminal's modes at once
  // and installs the signal handlers (see signals.h), so that no way out leaves them set.
  static std::unique_ptr<TerminalSession> open(int in_fd, int out_fd);
  // The same with the options already found for the terminal (terminal_options.h).
  static std::unique_ptr<TerminalSession> open(int in_fd, int out_fd, const RenderOptions& options);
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
