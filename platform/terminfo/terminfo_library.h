#pragma once
// The terminfo library, opened when a terminal is taken and never on a piped run, so that a
// run without a terminal loads nothing beyond the C library. The versioned library is opened
// by name and every entry point the terminal code uses is looked up; a library that lacks one
// counts as no library, and the terminal gets the built-in set.

#include <optional>

#include "platform/terminfo/terminfo_api.h"

namespace platform {

struct TerminfoLibrary {
  decltype(&terminfo_api::setupterm) setupterm;
  decltype(&terminfo_api::tigetstr) tigetstr;
  decltype(&terminfo_api::tigetflag) tigetflag;
  decltype(&terminfo_api::tiparm) tiparm;
  decltype(&terminfo_api::set_curterm) set_curterm;
  decltype(&terminfo_api::del_curterm) del_curterm;
};

// The library of that file name with every entry point, or nothing when it is missing or lacks
// one. A library that loads stays loaded for the rest of the run.
std::optional<TerminfoLibrary> load_terminfo_library(const char* soname);

// libtinfo.so.6, loaded on the first call; null when it is missing or incomplete.
const TerminfoLibrary* terminfo_library();

}  // namespace platform
