#include "platform/terminfo/terminfo_entry.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "platform/terminfo/terminfo_strings.h"

namespace platform {
namespace {

// The library's search, while this lives, begins at one directory and takes no other that the
// environment names; the variables are as they were afterwards.
class SearchFrom {
 public:
  explicit SearchFrom(const std::string& directory) {
    for (Saved& s : saved_) {
      if (const char* value = std::getenv(s.name)) s.value = value;
      unsetenv(s.name);
    }
    setenv("TERMINFO", directory.c_str(), 1);
  }
  ~SearchFrom() {
    for (const Saved& s : saved_) {
      if (s.value) {
        setenv(s.name, s.value->c_str(), 1);
      } else {
        unsetenv(s.name);
      }
    }
  }
  SearchFrom(const SearchFrom&) = delete;
  SearchFrom& operator=(const SearchFrom&) = delete;

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::array<Saved, 3> saved_ = {Saved{"TERMINFO", {}}, Saved{"HOME", {}},
                                 Saved{"TERMINFO_DIRS", {}}};
};

}  // namespace

bool read_terminfo_entry(const TerminfoLibrary& library, const char* term,
                         const std::string& directory, std::span<const char* const> names,
                         std::span<std::string> values, std::span<const char* const> flag_names,
                         std::span<bool> flags) {
  // With an error out-parameter the library prints nothing and only reports: 1 found, 0 no
  // entry, -1 no database. Descriptor -1: it is not to look at any terminal for its size.
  // The entry becomes the library's current terminal until it is let go of below.
  int found = 0;
  int status = terminfo_api::kErr;
  {
    const SearchFrom search(directory);
    status = library.setupterm(term, -1, &found);
  }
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
