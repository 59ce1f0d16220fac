#pragma once
// The compiled entry of a terminal type, found where the terminfo library looks for it and read
// here only as far as the program needs before the library is given it: whether the entry is
// one at all, its hardcopy and generic flags, and its cursor addressing.
//
// The library reads the first file of that name in its search that holds an entry, opening each
// candidate on the way whatever it is: a FIFO there, or a link to a terminal, would hold the start
// for ever. Here a candidate that is not a regular file is no entry, never opened for more than
// a look at what it is; the library is then pointed at the file found (terminfo_entry.h).

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The directories the terminfo library searches, in its order, for the environment's TERMINFO,
// HOME and TERMINFO_DIRS (null or empty: unset): TERMINFO, then $HOME/.terminfo, then each
// directory of TERMINFO_DIRS (an empty one is /etc/terminfo), then the system's own,
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo. A directory may come twice.
std::vector<std::string> terminfo_directories(const char* terminfo, const char* home,
                                              const char* terminfo_dirs);

// The same for this process's environment.
std::vector<std::string> terminfo_directories();

struct TerminfoFile {
  // The directory of the search where the entry was found: its file is DIRECTORY/c/NAME, c being
  // the name's first character.
  std::string directory;
  // hc: a printing terminal; gn: a generic type (such as "unknown") with no strings to speak of.
  bool hardcopy = false;
  bool generic = false;
  // cup as the entry holds it (padding and parameters in), empty where it has none.
  std::string cursor_address;
};

// The entry of terminal type `name` in the first of `directories` that has one: a regular file
// in the compiled form (either header). Candidates that are missing, not regular files, or no
// compiled entry are passed over, as the library passes over those it cannot read. Nothing when
// no directory has one, and for a name the library refuses (empty, or holding a '/').
std::optional<TerminfoFile> find_terminfo_file(const std::string& name,
                                               const std::vector<std::string>& directories);

}  // namespace platform
