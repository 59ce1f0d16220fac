/*
 * Picks the descriptors for keys and screen in the constructor, then opens either a full terminal
 * session or line mode on them. The accessors choose by what was opened and fall back to the plain
 * stream keyboard and the empty display, so callers get a working object in every case.
 */
#include "platform/console_io.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/terminfo/terminal_options.h"

namespace platform {

ConsoleIo::ConsoleIo()
    : stdin_redirected_(!is_console(0)),
      stdout_redirected_(!is_console(1)),
      terminal_text_(1, locale_is_utf8()) {
  const int keys = stdin_redirected_ ? -1 : 0;
  int screen = 1;
  if (stdout_redirected_) {
    const char* name = stdin_redirected_ ? "/dev/tty" : ttyname(0);
    opened_fd_ = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    // With standard input redirected too, keys is -1, and a failed open leaves no screen at all.
    screen = opened_fd_ >= 0 ? opened_fd_ : keys;
  }
  if (screen < 0) return;  // no terminal: its type is not even looked up
  const RenderOptions options = options_from_environment();
  if (!options.caps.addressable) {
    if (opened_fd_ >= 0) ::close(opened_fd_);
    // Keeps the destructor from closing the same number again.
    opened_fd_ = -1;
    open_line_mode();
    return;
  }
  terminal_ = TerminalSession::open(keys, screen, options);
}

void ConsoleIo::open_line_mode() {
  line_mode_ = true;
  if (!stdin_redirected_) line_terminal_ = LineTerminal::open(0);
  answers_echoed_ = line_terminal_ != nullptr && !stdout_redirected_;
}

ConsoleIo::~ConsoleIo() {
  restore();
  // The session was given this descriptor, so it must end before the close; as a member it would
  // otherwise outlive it.
  terminal_.reset();
  if (opened_fd_ >= 0) ::close(opened_fd_);
}

console::Keyboard& ConsoleIo::keyboard() {
  if (line_terminal_) return *line_terminal_;
  if (stdin_redirected_ || !terminal_) return stream_keyboard_;
  return terminal_->keyboard();
}

console::Display& ConsoleIo::display() {
  if (!terminal_) return no_display_;
  return terminal_->display();
}

console::ByteSink& ConsoleIo::std_out() {
  // Bytes from the environment (NO87) reach a terminal in line mode only as glyphs.
  if (line_mode_ && !stdout_redirected_) return terminal_text_;
  return std_out_;
}

void ConsoleIo::restore() {
  if (line_terminal_) line_terminal_->restore();
  if (terminal_) terminal_->restore();
}

}  // namespace platform
