#include "platform/console_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

ConsoleIo::ConsoleIo() : stdin_redirected_(!is_console(0)), stdout_redirected_(!is_console(1)) {
  const int keys = stdin_redirected_ ? -1 : 0;
  if (!stdout_redirected_) {
    terminal_ = TerminalSession::open(keys, 1);
    return;
  }
  const char* name = stdin_redirected_ ? "/dev/tty" : ttyname(0);
  opened_fd_ = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  const int screen = opened_fd_ >= 0 ? opened_fd_ : keys;
  if (screen >= 0) terminal_ = TerminalSession::open(keys, screen);
}

ConsoleIo::~ConsoleIo() {
  restore();
  terminal_.reset();
  if (opened_fd_ >= 0) ::close(opened_fd_);
}

console::Keyboard& ConsoleIo::keyboard() {
  if (stdin_redirected_ || !terminal_) return stream_keyboard_;
  return terminal_->keyboard();
}

console::Display& ConsoleIo::display() {
  if (!terminal_) return no_display_;
  return terminal_->display();
}

void ConsoleIo::restore() {
  if (terminal_) terminal_->restore();
}

}  // namespace platform
