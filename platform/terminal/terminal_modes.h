#pragma once
// The modes the session takes on the terminal: the keys raw, the output plain, the keypad in
// transmit mode where the keys are this terminal's. The record that hands them back
// (terminal_restore.h) is kept before anything is changed, and every take is made with the
// signals that end or stop the run held back (signals.h), so no handler finds a mode set that
// the record cannot undo.

#include <termios.h>

#include <string>
#include <string_view>

#include "platform/terminal/terminal_restore.h"

namespace platform {

class TerminalModes {
 public:
  // out_fd: the screen, with its modes as found. in_fd: where keys come from (-1 when they come
  // from elsewhere), with its modes when it is a terminal (in_tty). shared: both are one device.
  // keypad_on, keypad_off: the entry's smkx and rmkx.
  TerminalModes(int out_fd, const termios& out_modes, int in_fd, bool in_tty,
                const termios& in_modes, bool shared, std::string keypad_on,
                std::string keypad_off);

  // Keys and screen are one device, so its modes serve both.
  bool shared() const { return shared_; }
  // Keeps the record of the modes as found. Before the first take().
  void keep_record() const;
  // Sets the session's modes. Returns the bytes that put the keypad into transmit mode, to be
  // sent once keypad_undo() is in the restore bytes (empty when there are none).
  std::string_view take();
  // The keypad's transmit mode undone, while take() has set it; else empty.
  std::string_view keypad_undo() const { return keypad_set_ ? keypad_off_ : std::string_view(); }

 private:
  // The modes as found: the screen's, then the keys' own when they come from another terminal.
  FoundModes found_[2];
  int found_count_;
  bool shared_;
  std::string keypad_on_;
  std::string keypad_off_;
  bool keypad_set_ = false;
};

}  // namespace platform
