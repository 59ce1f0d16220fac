/*
 * Opens the terminfo library at run time and fills a table of its entry points, which is handed
 * out only when complete, so callers need not check single pointers.
 */
#include "platform/terminfo/terminfo_library.h"

#include <dlfcn.h>

#include "platform/shared_library.h"

namespace platform {

namespace {

// The soname of the library's current interface; the unversioned name belongs to the
// development package only.
constexpr const char* kTerminfoSoname = "libtinfo.so.6";

}  // namespace

std::optional<TerminfoLibrary> load_terminfo_library(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  TerminfoLibrary terminfo{};
  // The chain stops at the first name not found, leaving the later pointers null.
  const bool complete = look_up(handle, "setupterm", terminfo.setupterm) &&
                        look_up(handle, "tigetstr", terminfo.tigetstr) &&
                        look_up(handle, "tigetflag", terminfo.tigetflag) &&
                        look_up(handle, "tiparm", terminfo.tiparm) &&
                        look_up(handle, "set_curterm", terminfo.set_curterm) &&
                        look_up(handle, "del_curterm", terminfo.del_curterm);
  if (complete) return terminfo;
  dlclose(handle);
  return std::nullopt;
}

const TerminfoLibrary* terminfo_library() {
  // Initialised once, and a failed load is kept too: later calls return null without trying again.
  static const std::optional<TerminfoLibrary> terminfo = load_terminfo_library(kTerminfoSoname);
  return terminfo ? &*terminfo : nullptr;
}

}  // namespace platform
