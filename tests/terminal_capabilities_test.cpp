// The capabilities taken from terminfo entries, where the entries are found, the strings' own
// language, and the sequences the renderer sends on each terminal type.
#include "platform/terminfo/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "console/byte_sink.h"
#include "console/screen/screen.h"
#include "platform/terminal/renderer.h"
#include "platform/terminfo/terminfo_file.h"
#include "platform/terminfo/terminfo_library.h"
#include "platform/terminfo/terminfo_strings.h"
#include "tests/support/child_process.h"
#include "tests/support/doubles.h"

namespace platform {
namespace {

// The system's terminfo library; the tests that need it are skipped without it.
#define NEED_TERMINFO_LIBRARY()      \
  if (terminfo_library() == nullptr) \
  GTEST_SKIP() << "the terminfo library libtinfo.so.6 cannot be loaded (Debian: libtinfo6)"

TEST(TerminfoStrings, PaddingIsTakenOut) {
  EXPECT_EQ(strip_padding("\x1b[%i%p1%d;%p2%dH$<5>"), "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(strip_padding("\x1b[m\x0f$<2>"), "\x1b[m\x0f");
  EXPECT_EQ(strip_padding("$<2.5*/>\x1b[K$<3>x"), "\x1b[Kx");
  EXPECT_EQ(strip_padding("$<x>$5$<"), "$<x>$5$<");  // not delays: kept as text
}

// Real entries' strings and each operator of the language pass through the checks untouched:
// the expansion is the library's own, byte for byte, except where that would send a byte no
// terminal sequence has (vt52's cup at row 100 is 0x85).
TEST(TerminfoStrings, ParametersArePutInByTheLibrary) {
  NEED_TERMINFO_LIBRARY();
  const char* caps[] = {
      "\x1b[%i%p1%d;%p2%dH",
      "\x1b[%i%p1%d;%p2%dr",
      "\x1b[%i%p1%dG",
      "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
      "\x1b]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X/\x1b\\",
      "\x1b=%p1%' '%+%c%p2%' '%+%c",
      "%p1%02d|%p2%3d|%p1%x|%p2%X|%p1%o|%p1%:-4d|%%",
      "%p1%Pa%ga%ga%*%d;%p2%PZ%gZ%d",
      "%?%p1%t yes%e no%;",
      "%?%p1%t%?%p2%ta%eb%;%ec%;",
      "%?%p1%{5}%>%tbig%e%p1%{2}%>%tmid%esmall%;",
      "%p1%{3}%m%d %p1%!%d %p1%~%d %p1%p2%&%d %p1%p2%|%d %p1%p2%^%d",
      "%p1%p2%=%d %p1%p2%<%d %p1%p2%A%d %p1%p2%O%d %p2%p1%-%d",
  };
  const int params[][2] = {{1, 2}, {12, 79}, {100, 7}, {0, 0}, {3, 3}};
  const TerminfoLibrary* library = terminfo_library();
  for (const char* cap : caps) {
    for (const auto& p : params) {
      SCOPED_TRACE(testing::Message()
                   << testing::PrintToString(std::string(cap)) << " " << p[0] << "," << p[1]);
      const std::string own = library->tiparm(cap, p[0] + 1, p[1] + 1, 0, 0, 0, 0, 0, 0, 0);
      const bool sent = p[0] != 100 || std::string_view(cap).find("%c") == std::string_view::npos;
      EXPECT_EQ(expand_capability(library, cap, p[0] + 1, p[1] + 1), sent ? own : "");
    }
  }
}

// Without the library the built-in set's strings are filled in by their own forms, to the
// library's bytes.
TEST(TerminfoStrings, TheBuiltInFormsGiveTheLibrarysBytes) {
  const TerminalCapabilities built_in;
  EXPECT_EQ(expand_capability(nullptr, built_in.cursor_address, 2, 39), "\x1b[3;40H");
  EXPECT_EQ(expand_capability(nullptr, "%p1%d%%%Zrest", 7), "7%");  // ends at an unknown %
  NEED_TERMINFO_LIBRARY();
  for (const std::string* cap :
       {&built_in.scroll_region, &built_in.cursor_address, &built_in.column_address,
        &built_in.cursor_up_n, &built_in.cursor_down_n, &built_in.cursor_right_n,
        &built_in.cursor_left_n}) {
    for (const auto& [p1, p2] : {std::pair{0, 0}, {23, 79}, {9, 10}, {99, 100}}) {
      SCOPED_TRACE(testing::PrintToString(*cap));
      EXPECT_EQ(expand_capability(nullptr, *cap, p1, p2),
                expand_capability(terminfo_library(), *cap, p1, p2));
    }
  }
}

// The library reads a string parameter as a pointer: a string that could take one never
// reaches it, and no expansion that is no plausible sequence reaches the terminal.
TEST(TerminfoStrings, StringParametersAndStrayBytesAreRefused) {
  const struct {
    const char* cap;
    bool numbers_only;
  } strings[] = {
      {"\x1b[%p1%s", false}, {"%p1%:-10.3s", false}, {"%p2% 5s", false},    {"%p1%l%d", false},
      {"%%s", false},  // a literal %s, refused all the same
      {"\x1b[%p1%d", true},  {"%'s'%c", true},       {"%p1%Ps%gs%d", true}, {"%?%p1%tx%;", true},
  };
  for (const auto& c : strings) {
    SCOPED_TRACE(c.cap);
    EXPECT_EQ(takes_numbers_only(c.cap), c.numbers_only);
  }
  NEED_TERMINFO_LIBRARY();
  const TerminfoLibrary* library = terminfo_library();
  EXPECT_EQ(expand_capability(library, "\x1b[%p1%s", 1), "");
  EXPECT_EQ(expand_capability(library, "%p1%l%d", 1), "");
  EXPECT_EQ(expand_capability(library, "\x1b[%p1%{128}%+%cm", 27), "");  // a C1 CSI byte
  EXPECT_EQ(expand_capability(library, "\x1b[%p1%cm", 0), "");           // NUL, or its stand-in
  EXPECT_EQ(expand_capability(library, "\x1b[%p1%{32}%+%cm", 33), "\x1b[Am");
}

// What the renderer sends on one terminal type, step by step: the first refresh of a blank grid;
// an X at the end of row 2 and a Y at row 3, column 40 (a column move from an unknown column)
// with the overwrite cursor; the insert cursor further left; the Y erased with a beep while the
// cursor is hidden; and the bytes that hand the terminal back.
struct Sent {
  const char* term;
  bool addressable;
  std::string keypad_on;
  std::string keypad_off;
  std::string steps[5];
};

void PrintTo(const Sent& s, std::ostream* os) {
  *os << s.term;
}

class SequencesPerTerminal : public testing::TestWithParam<Sent> {};

TEST_P(SequencesPerTerminal, AreTheEntrysOwn) {
  const Sent& want = GetParam();
  const TerminalCapabilities caps = capabilities_for(want.term);
  if (!caps.has_entry) {
    GTEST_SKIP() << "no terminfo entry for " << want.term << " on this machine (ncurses-base, "
                 << "ncurses-term)";
  }
  EXPECT_EQ(caps.addressable, want.addressable);
  EXPECT_EQ(caps.keypad_on, want.keypad_on);
  EXPECT_EQ(caps.keypad_off, want.keypad_off);

  quelb_test::StringSink sink;
  console::Screen screen;
  Renderer renderer(sink, RenderOptions{true, caps}, TerminalSize{});
  auto step = [&](int i) {
    renderer.refresh(screen);
    EXPECT_EQ(sink.text, want.steps[i]) << "step " << i;
    sink.text.clear();
  };
  step(0);
  screen.put_cell(2, 80, 'X');
  screen.put_cell(3, 40, 'Y');
  screen.set_cursor(3, 41);
  screen.set_cursor_shape(console::CursorShape::kUnderline);
  step(1);
  screen.set_cursor(3, 30);
  screen.set_cursor_shape(console::CursorShape::kHalfBlock);
  step(2);
  screen.put_cell(3, 40, ' ');
  screen.beep();
  screen.set_cursor_shape(console::CursorShape::kHidden);
  step(3);
  EXPECT_EQ(renderer.restore_sequence(), want.steps[4]);
}

// The built-in set, also for a type without an entry and, for now, for one that cannot
// address the cursor.
const std::string kBuiltIn[5] = {
    "\x1b[?25l\x1b[m\x1b[?7l\x1b[1;24r\x1b[H\x1b[2J",
    "\x1b[79C\nX\x1b[40G\nY\x1b[3 q\x1b[?25h",
    "\x1b[11D\x1b[1 q",
    "\x1b[?25l\x1b[10C \a",
    "\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[3;30H",
};

INSTANTIATE_TEST_SUITE_P(
    Terminfo, SequencesPerTerminal,
    // xterm's family: the built-in set, with the entry's keypad mode and its Se handed back.
    testing::Values(Sent{"xterm-256color",
                         true,
                         "\x1b[?1h\x1b=",
                         "\x1b[?1l\x1b>",
                         {kBuiltIn[0], kBuiltIn[1], kBuiltIn[2], kBuiltIn[3],
                          "\x1b[r\x1b[?7h\x1b[2 q\x1b[?25h\x1b[3;30H"}},
                    // An entry of the family without shapes of its own keeps the generic reset.
                    Sent{"xterm-r6",
                         true,
                         "\x1b[?1h\x1b=",
                         "\x1b[?1l\x1b>",
                         {kBuiltIn[0], kBuiltIn[1], kBuiltIn[2], kBuiltIn[3], kBuiltIn[4]}},
                    // No autowrap mode (it wraps only on the next character), no cursor shapes; its
                    // cnorm also sets the normal (not very visible) cursor.
                    Sent{"screen",
                         true,
                         "\x1b[?1h\x1b=",
                         "\x1b[?1l\x1b>",
                         {"\x1b[?25l\x1b[m\x0f\x1b[1;24r\x1b[H\x1b[J",
                          "\x1b[79C\nX\x1b[40G\nY\x1b[34h\x1b[?25h", "\x1b[11D",
                          "\x1b[?25l\x1b[10C \a", "\x1b[r\x1b[34h\x1b[?25h\x1b[3;30H"}},
                    Sent{"tmux-256color",
                         true,
                         "\x1b[?1h\x1b=",
                         "\x1b[?1l\x1b>",
                         {"\x1b[?25l\x1b[m\x0f\x1b[1;24r\x1b[H\x1b[J",
                          "\x1b[79C\nX\x1b[40G\nY\x1b[3 q\x1b[34h\x1b[?25h", "\x1b[11D\x1b[1 q",
                          "\x1b[?25l\x1b[10C \a", "\x1b[r\x1b[2 q\x1b[34h\x1b[?25h\x1b[3;30H"}},
                    // The console's own cursor sizes and visibility.
                    Sent{"linux",
                         true,
                         "",
                         "",
                         {"\x1b[?25l\x1b[m\x0f\x1b[?7l\x1b[1;24r\x1b[H\x1b[J",
                          "\x1b[79C\nX\x1b[40G\nY\x1b[?2c\x1b[?25h", "\x1b[11D\x1b[?4c",
                          "\x1b[?25l\x1b[10C \a", "\x1b[r\x1b[?7h\x1b[?0c\x1b[?25h\x1b[3;30H"}},
                    // No column move: the Y is placed by cup. No visibility, no shapes: the cursor
                    // stays. Padding taken out of cup, el, clear and sgr0.
                    Sent{"vt100",
                         true,
                         "\x1b[?1h\x1b=",
                         "\x1b[?1l\x1b>",
                         {"\x1b[m\x0f\x1b[?7l\x1b[1;24r\x1b[H\x1b[J", "\x1b[79C\nX\x1b[3;40HY",
                          "\x1b[11D", "\x1b[10C \a", "\x1b[r\x1b[?7h\x1b[3;30H"}},
                    Sent{"vt220",
                         true,
                         "",
                         "",
                         {"\x1b[?25l\x1b[m\x1b(B\x1b[?7l\x1b[1;24r\x1b[H\x1b[J",
                          "\x1b[79C\nX\x1b[3;40HY\x1b[?25h", "\x1b[11D", "\x1b[?25l\x1b[10C \a",
                          "\x1b[r\x1b[?7h\x1b[?25h\x1b[3;30H"}},
                    Sent{"rxvt-unicode",
                         true,
                         "\x1b=",
                         "\x1b>",
                         {"\x1b[?25l\x1b[m\x1b(B\x1b[?7l\x1b[1;24r\x1b[H\x1b[2J",
                          "\x1b[79C\nX\x1b[40G\nY\x1b[?12l\x1b[?25h", "\x1b[11D",
                          "\x1b[?25l\x1b[10C \a", "\x1b[r\x1b[?7h\x1b[?12l\x1b[?25h\x1b[3;30H"}},
                    Sent{"dumb",
                         false,
                         "",
                         "",
                         {kBuiltIn[0], kBuiltIn[1], kBuiltIn[2], kBuiltIn[3], kBuiltIn[4]}}),
    [](const testing::TestParamInfo<Sent>& param_info) {
      std::string name;
      for (const char* c = param_info.param.term; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(TerminalCapabilities, WithoutAnEntryTheBuiltInSet) {
  for (const char* term : {"no-such-terminal-type", static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(term != nullptr ? term : "unset");
    const TerminalCapabilities caps = capabilities_for(term);
    EXPECT_FALSE(caps.has_entry);
    // Only an unset TERM says the terminal cannot address its cursor.
    EXPECT_EQ(caps.addressable, term != nullptr && *term != '\0');
    EXPECT_EQ(caps.cursor_address, TerminalCapabilities{}.cursor_address);
    EXPECT_EQ(caps.default_cursor, "\x1b[0 q");
    EXPECT_EQ(caps.keypad_on, "");
  }
  // The Linux console keeps its cursor forms even where its entry is missing.
  EXPECT_EQ(capabilities_for("linux-no-such-variant").underline_cursor, "\x1b[?2c");
}

TEST(TerminfoLibrary, AMissingOrIncompleteLibraryIsNone) {
  EXPECT_FALSE(load_terminfo_library("libquelb-no-such-library.so.6"));
  // A library that lacks the entry points is no terminfo library.
  EXPECT_FALSE(load_terminfo_library("libm.so.6"));
}

// Without the library the entries' strings cannot be had: the built-in set serves a type
// without an entry and one whose cursor addressing is xterm's kind; any other entry, and a
// hardcopy one, is in line mode. The families' own ways stay, as they do not come from the
// entry.
TEST(TerminalCapabilities, WithoutTheLibraryTheBuiltInSetServesOnlyXtermsKind) {
  const TerminalCapabilities built_in;
  for (const char* term :
       {"vt100", "xterm-256color", "screen", "linux", "alacritty", "no-such-terminal-type"}) {
    SCOPED_TRACE(term);
    const TerminalCapabilities caps = capabilities_for(term, nullptr);
    EXPECT_TRUE(caps.addressable);
    EXPECT_EQ(caps.library, nullptr);
    EXPECT_EQ(caps.cursor_address, built_in.cursor_address);
    EXPECT_EQ(caps.clear_screen, built_in.clear_screen);
    EXPECT_EQ(caps.keypad_on, "");
    EXPECT_EQ(caps.answers_queries, std::string_view(term) != "linux");
    EXPECT_EQ(caps.line_feed_is_enter, std::string_view(term) == "alacritty");
  }
  for (const char* term : {"vt52", "adm3a", "lpr", "unknown"}) {
    SCOPED_TRACE(term);
    const TerminalCapabilities caps = capabilities_for(term, nullptr);
    if (!caps.has_entry) continue;  // ncurses-term not installed
    EXPECT_FALSE(caps.addressable);
  }
  EXPECT_EQ(capabilities_for("linux", nullptr).underline_cursor, "\x1b[?2c");
  EXPECT_FALSE(capabilities_for("dumb", nullptr).addressable);
  EXPECT_FALSE(capabilities_for(nullptr, nullptr).addressable);
}

// A printing terminal (hc) or a generic type (gn) has an entry, which the terminfo library
// refuses to set up: it is in line mode, not drawn with the built-in set.
TEST(TerminalCapabilities, HardcopyAndGenericEntriesAreLineMode) {
  NEED_TERMINFO_LIBRARY();
  for (const char* term : {"unknown", "dumb-emacs-ansi", "lpr", "printer", "tty33"}) {
    SCOPED_TRACE(term);
    const TerminalCapabilities caps = capabilities_for(term);
    if (!caps.has_entry) continue;  // ncurses-term not installed
    EXPECT_FALSE(caps.addressable);
  }
}

// The families whose ways are not in their entries: the Linux console is not asked the start's
// queries, alacritty's LF is Enter too; any other type has neither way. The queries are CSI
// sequences: a terminal whose own cursor addressing is none (vt52, adm3a) is not asked them.
TEST(TerminalCapabilities, TheFamiliesOwnWaysComeWithTheCapabilities) {
  const struct {
    const char* term;
    bool answers_queries;
    bool line_feed_is_enter;
  } cases[] = {{"linux", false, false},         {"linux-16color", false, false},
               {"alacritty", true, true},       {"alacritty-direct", true, true},
               {"xterm-256color", true, false}, {"vt100", true, false},
               {"vt220", true, false},          {"vt52", false, false},
               {"adm3a", false, false},         {nullptr, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term != nullptr ? c.term : "unset");
    const TerminalCapabilities caps = capabilities_for(c.term);
    // vt52 and adm3a are told apart by their entries, where the machine has them.
    if (!c.answers_queries && !caps.has_entry && caps.answers_queries) continue;
    EXPECT_EQ(caps.answers_queries, c.answers_queries);
    EXPECT_EQ(caps.line_feed_is_enter, c.line_feed_is_enter);
  }
}

// The shape in effect is asked of xterm's family and of a terminal whose entry resets only to
// the generic shape; one with a reset of its own, or with other shapes or none, is not asked.
TEST(TerminalCapabilities, TheCursorShapeIsAskedWhereTheEntryHasNoBetterReset) {
  const struct {
    const char* term;
    bool asks;
  } cases[] = {{"xterm-256color", true}, {"xterm", true},  {"alacritty", true},
               {"tmux-256color", false}, {"st", false},    {"rxvt-unicode", false},
               {"linux", false},         {"vt100", false}, {"no-such-terminal-type", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminalCapabilities caps = capabilities_for(c.term);
    if (!caps.has_entry && std::string_view(c.term) != "no-such-terminal-type") continue;
    EXPECT_EQ(caps.asks_cursor_shape, c.asks);
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Entries of the test's own, compiled into a directory that TERMINFO names.
class OwnEntries : public testing::Test {
 protected:
  void SetUp() override {
    NEED_TERMINFO_LIBRARY();
    if (quelb_test::run_shell("command -v tic").status != 0) GTEST_SKIP() << "tic is not installed";
    char pattern[] = "/tmp/quelb-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const std::string source = dir_ + "/entries.src";
    std::ofstream(source)
        << "quelb-hostile|strings with bytes no terminal sequence has,\n"
           "\tcup=\\E[%i%p1%d;%p2%dH, el=\\E[K\\233x, cnorm=\\E[?25h\\177, civis=\\E[?25l,\n"
           "\tclear=\\E[H\\E[J$<50>, hpa=\\E[%i%p1%dG$<5/>, smkx=\\E[?1h\\E=,\n"
           "quelb-nocup|a terminal that cannot address its cursor,\n"
           "\tcud1=^J, bel=^G, el=\\E[K,\n"
           "quelb-pointers|strings that would read a number as a pointer,\n"
           "\tcup=\\E[%p1%s;%p2%sH, hpa=\\E[%p1%l%dG, el=\\E[K,\n"
           "quelb-hardcopy|a printing terminal that has cursor addressing all the same,\n"
           "\thc, cup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[J,\n"
           "quelb-generic|a generic type whose strings the library takes as not really generic,\n"
           "\tgn, cup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[J,\n";
    const quelb_test::Captured tic = quelb_test::run_shell("tic -x -o " + dir_ + " " + source);
    ASSERT_EQ(tic.status, 0) << tic.out;
    // An entry's compiled file that is no entry at all: the library rejects it.
    std::filesystem::create_directories(dir_ + "/q");
    std::ofstream(dir_ + "/q/quelb-corrupt") << "not a compiled terminfo entry";
    for (Saved& s : saved_) {
      if (const char* value = std::getenv(s.name)) s.value = value;
    }
    unsetenv("TERMINFO_DIRS");
    setenv("TERMINFO", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    for (const Saved& s : saved_) {
      if (s.value) {
        setenv(s.name, s.value->c_str(), 1);
      } else {
        unsetenv(s.name);
      }
    }
    std::filesystem::remove_all(dir_);
  }

  // TERMINFO names another directory, searched first, where the names of the entries are
  // taken by what is no entry: a FIFO, a link to standard input, a directory and a file that is
  // no compiled entry. The entries themselves come after it, in TERMINFO_DIRS.
  std::string put_in_front() {
    const std::string front = dir_ + "/front";
    std::filesystem::create_directories(front + "/q/quelb-nocup");
    EXPECT_EQ(mkfifo((front + "/q/quelb-hostile").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/stdin", front + "/q/quelb-pointers");
    std::ofstream(front + "/q/quelb-hardcopy") << "not a compiled terminfo entry";
    setenv("TERMINFO", front.c_str(), 1);
    setenv("TERMINFO_DIRS", dir_.c_str(), 1);
    return dir_;
  }

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::string dir_;
  Saved saved_[2] = {{"TERMINFO", {}}, {"TERMINFO_DIRS", {}}};
};

TEST_F(OwnEntries, StringsWithStrayBytesAreLeftOutAndPaddingTakenOut) {
  const TerminalCapabilities caps = capabilities_for("quelb-hostile");
  ASSERT_TRUE(caps.has_entry);
  EXPECT_TRUE(caps.addressable);
  EXPECT_EQ(caps.clear_to_eol, "");   // a C1 CSI byte in it
  EXPECT_EQ(caps.cursor_normal, "");  // a DEL in it
  EXPECT_EQ(caps.cursor_invisible, "\x1b[?25l");
  EXPECT_EQ(caps.clear_screen, "\x1b[H\x1b[J");
  EXPECT_EQ(caps.column_address, "\x1b[%i%p1%dG");
  EXPECT_EQ(caps.keypad_on, "\x1b[?1h\x1b=");
  EXPECT_EQ(caps.underline_cursor, "");  // no Ss: no shapes
  EXPECT_EQ(caps.default_cursor, "");
}

// A string that takes a string parameter is no string of the entry's: without cup the
// terminal is not addressable (line mode), and nothing of it reaches the library's expansion.
TEST_F(OwnEntries, StringsThatTakeStringParametersAreLeftOut) {
  const TerminalCapabilities caps = capabilities_for("quelb-pointers");
  ASSERT_TRUE(caps.has_entry);
  EXPECT_FALSE(caps.addressable);
  EXPECT_EQ(caps.column_address, TerminalCapabilities{}.column_address);
}

// An entry the library rejects is no entry: the built-in set.
TEST_F(OwnEntries, AnEntryTheLibraryRejectsGivesTheBuiltInSet) {
  const TerminalCapabilities caps = capabilities_for("quelb-corrupt");
  EXPECT_FALSE(caps.has_entry);
  EXPECT_TRUE(caps.addressable);
  EXPECT_EQ(caps.cursor_address, TerminalCapabilities{}.cursor_address);
  EXPECT_EQ(caps.library, nullptr);
}

TEST_F(OwnEntries, AnEntryWithoutCursorAddressingIsNotAddressable) {
  const TerminalCapabilities caps = capabilities_for("quelb-nocup");
  ASSERT_TRUE(caps.has_entry);
  EXPECT_FALSE(caps.addressable);
}

// hc and gn make line mode whatever else the entry holds; the library refuses the first and
// takes the second, its strings being those of a real terminal.
TEST_F(OwnEntries, HardcopyOrGenericIsLineModeWhateverTheStrings) {
  for (const char* term : {"quelb-hardcopy", "quelb-generic"}) {
    SCOPED_TRACE(term);
    const TerminalCapabilities caps = capabilities_for(term);
    EXPECT_TRUE(caps.has_entry);
    EXPECT_FALSE(caps.addressable);
  }
}

// What takes an entry's name in a directory searched first but is no entry is passed over, and
// neither the look nor the library's reading ever waits on it: the entry comes from the
// directory after it. The look-ups run in a child of their own, which a wait would hold; its
// status has a bit for each name whose entry was not the one after it.
TEST_F(OwnEntries, WhatIsNoRegularFileIsPassedOverAndNeverWaitedOn) {
  const std::string entries = put_in_front();
  static constexpr const char* kNames[] = {"quelb-hostile", "quelb-pointers", "quelb-nocup",
                                           "quelb-hardcopy"};
  const pid_t child = quelb_test::start_child({}, [&entries] {
    int wrong = 0;
    for (int i = 0; i < 4; ++i) {
      const std::optional<TerminfoFile> file =
          find_terminfo_file(kNames[i], terminfo_directories());
      if (!file || file->directory != entries) wrong |= 1 << i;
    }
    // The entries' own strings, read by the library from there.
    if (capabilities_for("quelb-hostile").keypad_on != "\x1b[?1h\x1b=") wrong |= 1 << 0;
    if (capabilities_for("quelb-pointers").addressable) wrong |= 1 << 1;
    if (capabilities_for("quelb-hardcopy").addressable) wrong |= 1 << 3;
    if (find_terminfo_file("quelb-absent", terminfo_directories())) wrong |= 1 << 4;
    _exit(wrong);
  });
  const quelb_test::Ended end =
      quelb_test::wait_child(child, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_FALSE(end.hung) << "a look-up waited on a FIFO or a terminal";
  EXPECT_EQ(end.status, 0) << "bits: " << kNames[0] << ", " << kNames[1] << ", " << kNames[2]
                           << ", " << kNames[3] << ", an absent name found";
}

// The entry's cursor addressing as the file holds it is the string the library gives.
TEST_F(OwnEntries, TheFilesCursorAddressingIsTheLibrarys) {
  for (const char* term : {"vt100", "vt52", "adm3a", "quelb-hostile", "quelb-nocup"}) {
    SCOPED_TRACE(term);
    const std::optional<TerminfoFile> file = find_terminfo_file(term, terminfo_directories());
    if (!file) continue;  // ncurses-term not installed
    const TerminalCapabilities caps = capabilities_for(term);
    EXPECT_EQ(strip_padding(file->cursor_address),
              caps.addressable ? caps.cursor_address : std::string());
  }
  // A name the library refuses to look up is none here either.
  for (const char* term : {"", "q/quelb-hostile", "../q/quelb-hostile"})
    EXPECT_FALSE(find_terminfo_file(term, terminfo_directories())) << term;
}

// The directories are searched in the library's own order: infocmp -D lists those that exist.
TEST(TerminfoFile, TheDirectoriesAreSearchedInTheLibrarysOrder) {
  if (quelb_test::run_shell("command -v infocmp").status != 0)
    GTEST_SKIP() << "infocmp is not installed";
  char pattern[] = "/tmp/quelb-terminfo-dirs-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string top = pattern;
  for (const char* d : {"/a", "/b", "/c", "/home/.terminfo"})
    std::filesystem::create_directories(top + d);
  const std::string a = top + "/a", b = top + "/b", c = top + "/c", home = top + "/home";
  const struct {
    const char* terminfo;
    std::string home;
    std::string dirs;
  } cases[] = {
      {nullptr, "", ""},
      {a.c_str(), home, b + "::" + c},
      {c.c_str(), home, b + ":" + c + ":" + b + ":/usr/share/terminfo"},
      {"", home, ":"},
      {nullptr, "", b + ":"},
  };
  for (const auto& t : cases) {
    const std::string terminfo = t.terminfo != nullptr ? t.terminfo : "";
    SCOPED_TRACE("TERMINFO=" + terminfo + " HOME=" + t.home + " TERMINFO_DIRS=" + t.dirs);
    std::string listed;
    for (const std::string& dir :
         terminfo_directories(t.terminfo, t.home.c_str(), t.dirs.c_str())) {
      if (std::filesystem::is_directory(dir) && listed.find(dir + "\n") == std::string::npos)
        listed += dir + "\n";
    }
    const quelb_test::Captured infocmp = quelb_test::run_shell(
        "env -u TERMINFO -u TERMINFO_DIRS -u HOME" +
        (t.terminfo != nullptr ? " TERMINFO='" + terminfo + "'" : std::string()) +
        (t.home.empty() ? std::string() : " HOME='" + t.home + "'") +
        (t.dirs.empty() ? std::string() : " TERMINFO_DIRS='" + t.dirs + "'") + " infocmp -D");
    EXPECT_EQ(listed, infocmp.out);
  }
  std::filesystem::remove_all(top);
}

}  // namespace
}  // namespace platform
