#pragma once
// The terminal as the program found it, and what hands it back on every end.
//
// A signal may end the run at any moment, so the record lives where a handler reaches it: the
// modes of each device as found at the start, and the bytes that undo the program's own modes
// on the screen (made outside any handler, by publish_restore_bytes after each change). Handing
// the terminal back is then only write(), read(), poll() and the terminal calls, all of them
// async-signal-safe.

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace platform {

// The longest restore the accepted capabilities can make. Every string of an entry is at most
// 64 bytes (longer ones are refused), and the restore is at most four of them as they stand
// (rmkx, smam, Se, cnorm), the key form's undo and a cursor shape of our own, and two expanded
// ones (the scroll region and the cursor's place): an expansion puts in at most 63 bytes for
// each conversion of two bytes or more, so 32 times 63 for one string.
constexpr std::size_t kLongestCapability = 64;
constexpr std::size_t kLongestExpansion = kLongestCapability / 2 * 63;
constexpr std::size_t kRestoreCapacity = 4 * kLongestCapability + 2 * kLongestExpansion + 64;

// The modes of one terminal device as found, with the descriptor they belong to.
struct FoundModes {
  int fd = -1;
  termios modes{};
};

// Keeps the record of the terminal just taken: out_fd receives the restore bytes, `found` holds
// the modes of each device (the screen's, and the keys' own when they come from another
// terminal; at most two). From now on the terminal is handed back once, by restore_terminal()
// or emergency_restore() (registered as a signal cleanup here), whichever comes first, or for
// a while by suspend_restore() (registered as the suspend cleanup here). Call it before any mode
// is changed.
void keep_terminal_record(int out_fd, const FoundModes* found, int count);

// The terminal is being taken again after a suspend: the record that hands it back holds
// again. Call it before the modes are set again.
void rearm_terminal_record();

// The bytes that hand the screen back, replacing the last ones; never cut short (a longer
// string than kRestoreCapacity is kept as the last one that fitted). Not for a signal handler.
void publish_restore_bytes(std::string_view bytes);

// Answers to the program's queries still on their way from the terminal on `fd`: `due` device
// attributes answers, each of which ends with 'c'. An end by a signal reads them off before it
// hands the input back, so that they never reach whoever reads the terminal next.
void publish_replies_due(int fd, int due);

// Hands the terminal back at a normal end: the restore bytes, then the modes as found, after
// the output has drained (TCSADRAIN); keys typed but not read stay for whoever reads next.
void restore_terminal();

// The same from a signal handler, without waiting for the output (TCSANOW): the answers still
// due are read off first (for a second at most), and then whatever input is left is discarded.
void emergency_restore() noexcept;

// The same from the SIGTSTP handler, after the output has drained: the terminal is handed back
// exactly as at an end, keys typed kept, until rearm_terminal_record().
void suspend_restore() noexcept;

}  // namespace platform
