#include "platform/terminal/terminal_modes.h"

namespace platform {
namespace {

// The keyboard's modes: every key reaches the program as it is typed, and nothing else.
void make_raw(termios& t) {
  // Ctrl+S and Ctrl+Q are keys, not flow control; CR stays 13 so that Enter and Ctrl+J differ;
  // all eight bits arrive (UTF-8); a break condition or a parity error is no signal or mark.
  t.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK | PARMRK);
  // No echo: the editor shows everything itself. No line buffering: one key at a time. No
  // signal keys: Ctrl+C, Ctrl+Z and Ctrl+\ are keys. IEXTEN off: Ctrl+V and Ctrl+O too.
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Eight-bit characters.
  t.c_cflag = (t.c_cflag & ~CSIZE) | CS8;
  // A read returns as soon as one byte is there; waits with a limit go through poll().
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

// The screen's modes: bytes go out as they are, so LF is a pure line feed (the scroll) with no
// CR added.
void make_plain_output(termios& t) {
  t.c_oflag &= ~OPOST;
}

}  // namespace

TerminalModes::TerminalModes(int out_fd, const termios& out_modes, int in_fd, bool in_tty,
                             const termios& in_modes, bool shared, std::string keypad_on,
                             std::string keypad_off)
    : found_{{out_fd, out_modes}, {in_fd, in_modes}},
      found_count_(in_tty && !shared ? 2 : 1),
      shared_(shared),
      keypad_on_(shared ? std::move(keypad_on) : std::string()),
      keypad_off_(std::move(keypad_off)) {}

void TerminalModes::keep_record() const {
  keep_terminal_record(found_[0].fd, found_, found_count_);
}

std::string_view TerminalModes::take() {
  termios screen_modes = found_[0].modes;
  make_plain_output(screen_modes);
  if (shared_) {
    make_raw(screen_modes);
  } else {
    // Keys come from elsewhere: whatever is typed here must not echo into the picture.
    screen_modes.c_lflag &= ~(ECHO | ECHONL);
    if (found_count_ == 2) {
      termios key_modes = found_[1].modes;
      make_raw(key_modes);
      tcsetattr(found_[1].fd, TCSADRAIN, &key_modes);
    }
  }
  // TCSADRAIN, not TCSAFLUSH: keys typed before the start are used, not dropped.
  tcsetattr(found_[0].fd, TCSADRAIN, &screen_modes);
  keypad_set_ = !keypad_on_.empty();
  return keypad_on_;
}

}  // namespace platform
