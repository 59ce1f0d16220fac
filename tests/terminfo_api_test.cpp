// The program's declarations of the terminfo library's interface (terminfo_api.h) are the
// library's own: each entry point's type and each constant, held against <term.h> wherever it
// is installed (Debian: libncurses-dev). Without the header the check is reported skipped.

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/terminfo/terminfo_api.h"
#include "tests/support/real_types.h"

#if __has_include(<term.h>) && __has_include(<curses.h>)
#define QUELB_HAVE_TERM_H 1
#include <curses.h>
#include <term.h>

namespace api = platform::terminfo_api;

template <>
struct quelb_test::RealTypeOf<api::TERMINAL> {
  using type = ::TERMINAL;
};

// Same function type, once the program's types are read as the header's.
#define PINNED(name)                                                                         \
  static_assert(std::is_same_v<quelb_test::RealType<decltype(api::name)>, decltype(::name)>, \
                #name " differs from the library's")

PINNED(setupterm);
PINNED(tigetstr);
PINNED(tigetflag);
PINNED(tiparm);
PINNED(set_curterm);
PINNED(del_curterm);
static_assert(api::kOk == OK && api::kErr == ERR);
#endif

namespace {

TEST(TerminfoInterface, IsTheLibrarysOwn) {
#ifndef QUELB_HAVE_TERM_H
  GTEST_SKIP() << "the terminfo library's header <term.h> is not installed (libncurses-dev)";
#endif
}

}  // namespace
