/*
 * Turns the locale variables and TERM into RenderOptions, asking the C library for a character set
 * name only when the variables do not say UTF-8.
 */
#include "platform/terminfo/terminal_options.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace platform {

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* chosen = nullptr;
  // The first non-empty value decides alone: LC_ALL=C with LANG=en_US.UTF-8 gives false.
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

bool locale_is_utf8() {
  return locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

RenderOptions options_from_environment() {
  RenderOptions o;
  o.utf8 = locale_is_utf8();
  o.caps = capabilities_for(std::getenv("TERM"));
  if (!o.utf8) {
    // Needed before nl_langinfo(), which would otherwise describe the "C" locale a program starts
    // in.
    setlocale(LC_CTYPE, "");
    o.charset = nl_langinfo(CODESET);
  }
  return o;
}

}  // namespace platform
