// A terminal session across a stop and a resize. The stop itself is the signal handler's
// (signals.h): it hands the terminal back as at an end (terminal_restore.h) before the program
// stops. What is left for the session is to take the terminal again once it is continued.
#include <sys/ioctl.h>

#include "platform/signals.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminal_session_parts.h"

namespace platform {

TerminalSize terminal_size(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    return TerminalSize{ws.ws_row, ws.ws_col};
  }
  return TerminalSize{};
}

void TerminalSession::Impl::note_signals(bool repaint) {
  if (take_continued()) resume();
  if (!take_resize()) return;
  renderer.resize(terminal_size(out_fd));
  if (!repaint) return;
  // The scroll region is set again for the new size, and its undoing with it.
  SignalBlocker no_signal_here;
  renderer.repaint();
  publish();
}

void TerminalSession::Impl::resume() {
  if (restored) return;
  // The stop handed the terminal back as at an end (or a SIGSTOP left it as it was): the record
  // holds again before anything is set, its restore bytes those the stop sent; then the modes
  // and the key form are set again and everything is drawn anew, the cursor's shape included.
  // The answer being typed lives in the grid and the editor, so it is drawn as it stood.
  SignalBlocker no_signal_here;
  rearm_terminal_record();
  take_modes();
  sink.write(input.queries().enable());
  renderer.forget_cursor();
  renderer.repaint();
  publish();
}

}  // namespace platform
