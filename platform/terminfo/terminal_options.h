#pragma once
// The choices about the terminal that the environment makes: its character set (the locale)
// and its type (TERM). The only place where either is read; the others are handed what they
// need.

#include "platform/terminfo/render_options.h"

namespace platform {

// Whether the locale's character set is UTF-8: the first set of LC_ALL, LC_CTYPE and LANG
// names "UTF-8" or "utf8" (any case). Null or empty values are unset.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

// The same for this process's environment.
bool locale_is_utf8();

// Options for the terminal named by the environment: the locale (its character set's name
// too, where it is not UTF-8: the C library's locale is set from the environment for
// that), and the capabilities of TERM's entry (looked up here, so once per terminal).
RenderOptions options_from_environment();

}  // namespace platform
