#pragma once
// The strings of a terminfo entry as text: padding taken out, checked before they can reach a
// terminal, and parameters put in, by the terminfo library's own tiparm() for an entry's
// strings and by the built-in set's own forms without it.

#include <string>
#include <string_view>

#include "platform/terminfo/terminfo_library.h"

namespace platform {

// The string without its delays ($<5>, $<2*/>): the program never waits for a terminal, it
// writes what it has and the kernel's flow control does the rest.
std::string strip_padding(std::string_view cap);

// Whether the string is a terminal sequence that may be sent: at most 64 bytes of printable
// ASCII, ESC and the few controls such strings use (BEL, BS, LF, CR, SO, SI). The entry comes
// from wherever TERMINFO points: any other byte would reach the terminal raw.
bool plausible_sequence(std::string_view s);

// Whether every parameter the string could take is a number: no % sequence that reads a
// string (%s or %l, with or without flags, width and precision). tiparm() would read such a
// parameter as a pointer, and the program's parameters are numbers.
bool takes_numbers_only(std::string_view cap);

// The string with parameters p1 and p2 put in (the others are 0). With the library: its
// tiparm(), for a string that takes numbers only, and "" for any other, for one the library
// rejects and for a result that is no plausible sequence. Without it (null): the forms of the
// built-in set, %i %p1 %p2 %d and %%, the expansion ending at any other % sequence.
std::string expand_capability(const TerminfoLibrary* library, std::string_view cap, int p1 = 0,
                              int p2 = 0);

}  // namespace platform
