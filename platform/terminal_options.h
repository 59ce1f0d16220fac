#pragma once
// The choices about the terminal that the environment makes: its character set (the locale)
// and its type (TERM).

#include "platform/renderer.h"

namespace platform {

// Whether the locale's character set is UTF-8: the first set of LC_ALL, LC_CTYPE and LANG
// names "UTF-8" or "utf8" (any case). Null or empty values are unset.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether the terminal named by TERM can have its cursor moved, and so be drawn on: not when
// TERM is unset, empty or "dumb". Such a terminal is written a line at a time instead.
bool cursor_addressable(const char* term);

// Options for the terminal named by the environment (locale, TERM).
RenderOptions options_from_environment();

}  // namespace platform
