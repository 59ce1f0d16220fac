/*
 * Pins how the three locale values, passed as arguments rather than read from the environment,
 * decide whether text is UTF-8.
 */
#include "platform/terminfo/terminal_options.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TerminalOptions, LocaleDecidesUtf8) {
  // The first value neither null nor empty decides alone: C.UTF-8 in lc_ctype beats C in lang.
  // Case and the hyphen in the charset's name do not matter.
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "pt_BR.UTF-8", true},
      {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, "C.UTF-8", "C", true},
      {"C", "C.UTF-8", "en_US.UTF-8", false},  // LC_ALL wins over the others
      {"", nullptr, "de_DE.Utf-8", true},      // an empty value is unset
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    // A dash marks null, since an empty value prints as nothing.
    SCOPED_TRACE(testing::Message()
                 << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
                 << (c.lang ? c.lang : "-"));
    EXPECT_EQ(locale_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
  }
}

}  // namespace
}  // namespace platform
