/*
 * Derives render options from the environment alone: UTF-8 from the locale variables and the Linux
 * console's cursor style from TERM, with the other options left at their defaults.
 */
#include "platform/terminal_options.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* chosen = nullptr;
  // The first variable that is set and not empty decides alone: LC_ALL=C gives false even when
  // LANG is en_US.UTF-8.
  for (const char* v : {lc_all, lc_ctype, lang}) {
    if (v != nullptr && *v != '\0') {
      chosen = v;
      break;
    }
  }
  if (chosen == nullptr) return false;
  std::string lower(chosen);
  for (char& c : lower)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

bool cursor_addressable(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

RenderOptions options_from_environment() {
  RenderOptions o;
  o.utf8 = locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  const char* term = std::getenv("TERM");
  // A prefix match, so that variants such as linux-16color count too.
  if (term != nullptr && std::string_view(term).starts_with("linux")) {
    o.cursor_style = CursorStyle::kLinuxConsole;
  }
  return o;
}

}  // namespace platform
