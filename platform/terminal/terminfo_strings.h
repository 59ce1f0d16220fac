#pragma once
// The strings of a terminfo entry as text: padding taken out, and parameters put in by the
// entry's own little language (%p1 %d %i %{n} %+ %? %t %e %; and the rest), without the
// terminfo library, so that drawing needs nothing but the strings.

#include <string>
#include <string_view>

namespace platform {

// The string without its delays ($<5>, $<2*/>): the program never waits for a terminal, it
// writes what it has and the kernel's flow control does the rest.
std::string strip_padding(std::string_view cap);

// The string with parameters p1 to p9 put in. An unknown % sequence ends the expansion there;
// a wrong program gives a wrong string, never a fault.
std::string expand_capability(std::string_view cap, int p1 = 0, int p2 = 0);

}  // namespace platform
