#include "platform/terminfo/terminfo_entry.h"

#include "platform/terminfo/terminfo_strings.h"

namespace platform {

bool read_terminfo_entry(const TerminfoLibrary& library, const char* term,
                         std::span<const char* const> names, std::span<std::string> values,
                         std::span<const char* const> flag_names, std::span<bool> flags) {
  // With an error out-parameter the library prints nothing and only reports: 1 found, 0 no
  // entry, -1 no database. Descriptor -1: it is not to look at any terminal for its size.
  // The entry becomes the library's current terminal until it is let go of below.
  int found = 0;
  const int status = library.setupterm(term, -1, &found);
  if (status != terminfo_api::kOk || found != 1) {
    if (terminfo_api::TERMINAL* entry = library.set_curterm(nullptr)) library.del_curterm(entry);
    return false;
  }
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    // tigetstr() tells a name the entry does not know by (char*)-1, an absent one by null.
    const char* s = library.tigetstr(names[i]);
    values[i] = s == nullptr || s == reinterpret_cast<const char*>(-1) ? "" : strip_padding(s);
    if (!plausible_sequence(values[i]) || !takes_numbers_only(values[i])) values[i].clear();
  }
  for (std::size_t i = 0; i < flag_names.size() && i < flags.size(); ++i)
    flags[i] = library.tigetflag(flag_names[i]) == 1;
  library.del_curterm(library.set_curterm(nullptr));
  return true;
}

}  // namespace platform
