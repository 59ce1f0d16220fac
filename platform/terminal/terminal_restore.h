#pragma once
// The terminal as the program found it, and what hands it back on every end.
//
// A signal may end the run at any moment, so the record lives where a handler reaches it: the
// modes of each device as found at the start, and the bytes that undo the program's own modes
// on the screen (made outside any handler, by publish_restore_bytes after each change). Handing
// the terminal back is then only write() and tcsetattr(), both async-signal-safe.

#include <termios.h>

#include <string_view>

namespace platform {

// The modes of one terminal device as found, with the descriptor they belong to.
struct FoundModes {
  int fd = -1;
  termios modes{};
};

// Keeps the record of the terminal just taken: out_fd receives the restore bytes, `found` holds
// the modes of each device (the screen's, and the keys' own when they come from another
// terminal; at most two). From now on the terminal is handed back once, by restore_terminal()
// or emergency_restore() (registered as a signal cleanup here), whichever comes first, or for
// a while by suspend_restore() (registered as the suspend cleanup here).
void keep_terminal_record(int out_fd, const FoundModes* found, int count);

// The terminal has been taken again after a suspend: the record that hands it back holds again.
void rearm_terminal_record();

// The bytes that hand the screen back, replacing the last ones (at most 256 bytes are kept).
// Not for a signal handler.
void publish_restore_bytes(std::string_view bytes);

// Hands the terminal back at a normal end: the restore bytes, then the modes as found, after
// the output has drained (TCSADRAIN); keys typed but not read stay for whoever reads next.
void restore_terminal();

// The same from a signal handler, without waiting for the output (TCSANOW).
void emergency_restore() noexcept;

// The same from the SIGTSTP handler, after the output has drained: the terminal is handed back
// exactly as at an end, until rearm_terminal_record().
void suspend_restore() noexcept;

}  // namespace platform
