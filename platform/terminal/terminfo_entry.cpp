#include "platform/terminal/terminfo_entry.h"

#include <curses.h>
#include <term.h>

#include "platform/terminal/terminfo_strings.h"

namespace platform {
namespace {

// The entry comes from wherever TERMINFO points, so a string is taken only when it is a
// terminal sequence: printable ASCII, ESC and the few controls such strings use (BEL, BS, LF,
// CR, SO, SI), and short. Any other byte would reach the terminal raw.
bool plausible(const std::string& s) {
  constexpr std::size_t kLongest = 64;
  if (s.size() > kLongest) return false;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    const bool control =
        b == 0x1b || b == '\a' || b == '\b' || b == '\n' || b == '\r' || b == 0x0e || b == 0x0f;
    if (!control && (b < 0x20 || b > 0x7e)) return false;
  }
  return true;
}

}  // namespace

bool read_terminfo_entry(const char* term, std::span<const char* const> names,
                         std::span<std::string> values, std::span<const char* const> flag_names,
                         std::span<bool> flags) {
  // With an error out-parameter the library prints nothing and only reports: 1 found, 0 no
  // entry, -1 no database. Descriptor -1: it is not to look at any terminal for its size.
  int found = 0;
  const int status = setupterm(term, -1, &found);
  if (status != OK || found != 1) {
    if (cur_term != nullptr) del_curterm(cur_term);
    return false;
  }
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    // tigetstr() tells a name the entry does not know by (char*)-1, an absent one by null.
    const char* s = tigetstr(names[i]);
    values[i] = s == nullptr || s == reinterpret_cast<const char*>(-1) ? "" : strip_padding(s);
    if (!plausible(values[i])) values[i].clear();
  }
  for (std::size_t i = 0; i < flag_names.size() && i < flags.size(); ++i)
    flags[i] = tigetflag(flag_names[i]) == 1;
  del_curterm(cur_term);
  return true;
}

}  // namespace platform
