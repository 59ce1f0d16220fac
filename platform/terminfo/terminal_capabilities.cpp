#include "platform/terminfo/terminal_capabilities.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminfo/terminfo_entry.h"
#include "platform/terminfo/terminfo_file.h"
#include "platform/terminfo/terminfo_strings.h"

namespace platform {
namespace {

// The entry's strings, in this order.
enum Name {
  // Each value indexes both kNamesOf and the strings read, so the two lists must keep one order:
  // kSs is 19, and so is "Ss".
  kSgr0,
  kRmam,
  kSmam,
  kCsr,
  kClear,
  kEl,
  kCup,
  kHome,
  kHpa,
  kCuu1,
  kCuu,
  kCud,
  kCuf1,
  kCuf,
  kCub1,
  kCub,
  kBel,
  kCivis,
  kCnorm,
  kSs,
  kSe,
  kSmkx,
  kRmkx,
  kNames
};
constexpr std::array<const char*, kNames> kNamesOf = {
    "sgr0", "rmam", "smam", "csr", "clear", "el",    "cup",   "home", "hpa", "cuu1", "cuu", "cud",
    "cuf1", "cuf",  "cub1", "cub", "bel",   "civis", "cnorm", "Ss",   "Se",  "smkx", "rmkx"};

// An absent capability overwrites its default with an empty string, so no xterm sequence is left
// for a terminal whose entry lacks it.
void take_entry_strings(TerminalCapabilities& c, const std::array<std::string, kNames>& e,
                        const TerminfoLibrary& library) {
  // Must come before the expand() calls below, which read it to choose tiparm().
  c.library = &library;
  c.attributes_off = e[kSgr0];
  c.autowrap_off = e[kRmam];
  c.autowrap_on = e[kSmam];
  c.scroll_region = e[kCsr];
  c.clear_screen = e[kClear];
  c.clear_to_eol = e[kEl];
  c.cursor_address = e[kCup];
  c.cursor_home = e[kHome];
  c.column_address = e[kHpa];
  c.cursor_up = e[kCuu1];
  c.cursor_up_n = e[kCuu];
  c.cursor_down_n = e[kCud];
  c.cursor_right = e[kCuf1];
  c.cursor_right_n = e[kCuf];
  c.cursor_left = e[kCub1];
  c.cursor_left_n = e[kCub];
  c.bell = e[kBel];
  c.cursor_invisible = e[kCivis];
  c.cursor_normal = e[kCnorm];
  c.underline_cursor = e[kSs].empty() ? "" : c.expand(e[kSs], 3);
  c.block_cursor = e[kSs].empty() ? "" : c.expand(e[kSs], 1);
  c.default_cursor = e[kSs].empty() ? "" : e[kSe];
}

// The ECMA-48 control sequence introducer, with which xterm's kind addresses the cursor.
constexpr std::string_view kCsi = "\x1b[";

// The entry's capabilities: the built-in set when there is no entry, line mode for one that is
// hardcopy, generic or without cursor addressing.
TerminalCapabilities from_entry(const char* term, std::string_view name,
                                const TerminfoLibrary* library) {
  TerminalCapabilities c;
  if (name.empty()) return c;
  const std::optional<TerminfoFile> file =
      find_terminfo_file(std::string(name), terminfo_directories());
  if (!file) return c;
  c.has_entry = true;
  if (file->hardcopy || file->generic) {
    c.addressable = false;
    return c;
  }
  std::array<std::string, kNames> e;
  constexpr std::array<const char*, 2> kFlagNames = {"am", "xenl"};
  std::array<bool, 2> flags{};
  if (library == nullptr ||
      !read_terminfo_entry(*library, term, file->directory, kNamesOf, e, kFlagNames, flags)) {
    // Its strings cannot be had: the built-in set serves a terminal of its kind only.
    c.addressable = strip_padding(file->cursor_address).starts_with(kCsi);
    return c;
  }
  if (e[kCup].empty()) {
    c.addressable = false;
    return c;
  }
  c.keypad_on = e[kSmkx];
  c.keypad_off = e[kRmkx];
  // The built-in set is xterm's own, byte for byte what that family has always been drawn
  // with; the keypad mode and the shape handed back are its entry's, as for every terminal.
  if (name == "xterm" || name.starts_with("xterm-")) {
    if (!e[kSs].empty() && !e[kSe].empty()) c.default_cursor = e[kSe];
    return c;
  }
  take_entry_strings(c, e, *library);
  c.wraps_at_last_column = flags[0] && !flags[1] && c.autowrap_off.empty();
  c.asks_cursor_shape = c.default_cursor == "\x1b[0 q";
  return c;
}

}  // namespace

std::string TerminalCapabilities::expand(std::string_view cap, int p1, int p2) const {
  return expand_capability(library, cap, p1, p2);
}

TerminalCapabilities capabilities_for(const char* term, const TerminfoLibrary* library) {
  const std::string_view name = term != nullptr ? term : "";
  TerminalCapabilities c = from_entry(term, name, library);
  // The queries are CSI sequences: only a terminal that addresses its cursor with them is
  // asked, and not the Linux console.
  c.answers_queries = !name.starts_with("linux") && c.cursor_address.starts_with(kCsi);
  c.line_feed_is_enter = name.starts_with("alacritty");
  if (name.empty() || name == "dumb") c.addressable = false;
  if (c.addressable && name.starts_with("linux")) {
    c.cursor_invisible = "\x1b[?25l";
    c.cursor_normal = "\x1b[?25h";
    c.underline_cursor = "\x1b[?2c";
    c.block_cursor = "\x1b[?4c";
    c.default_cursor = "\x1b[?0c";
  }
  return c;
}

TerminalCapabilities capabilities_for(const char* term) {
  return capabilities_for(term, terminfo_library());
}

}  // namespace platform
