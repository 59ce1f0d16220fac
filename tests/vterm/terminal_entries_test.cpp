// The whole program on a pseudo-terminal for terminal types whose entries are not xterm's kind:
// vt52 and adm3a, whose sequences are no CSI sequences, are sent only their entries' strings
// and never the start's queries; vt100 and xterm are still asked them. A TERMINFO directory
// whose entry of that name is a FIFO or a link to standard input is passed over, and the start
// never waits on it.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/terminfo/terminal_capabilities.h"
#include "tests/support/pty_program.h"
#include "tests/support/worked_example.h"

namespace {

using quelb_test::PtyProgram;

// The worked example typed an answer at a time, each once the program waits for it; the
// program's exit status.
int run_worked_example(PtyProgram& run) {
  for (std::string_view answer : quelb_test::kExampleAnswers) {
    if (!run.wait_key_wait()) return -1;
    run.type(std::string(answer) + "\r");
  }
  if (!run.wait_key_wait()) return -1;
  run.type("N\r");
  return run.wait_exit();
}

// The start of a run: the keypad's transmit mode, then the queries, each followed by the device
// attributes request; the cursor shape's only of xterm's family.
const std::string kKeyFormQueries = "\x1b[?u\x1b[c\x1b[?4m\x1b[c";
const std::string kShapeQuery = "\x1bP$q q\x1b\\\x1b[c";
const std::string kKeypadOn = "\x1b[?1h\x1b=";

struct Kind {
  const char* term;
  // What the run's bytes begin with; empty for a type whose bytes hold no CSI at all.
  std::string start;
};

void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.term;
}

class TerminalEntries : public testing::TestWithParam<Kind> {};

TEST_P(TerminalEntries, TheWorkedExampleIsDrawnWithTheEntrysOwnKind) {
  const Kind& kind = GetParam();
  if (!platform::capabilities_for(kind.term).has_entry)
    GTEST_SKIP() << "no terminfo entry for " << kind.term << " (ncurses-base, ncurses-term)";
  quelb_test::PtyOptions options;
  options.env["TERM"] = kind.term;
  PtyProgram run(options);
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run_worked_example(run), 0);
  const std::string& bytes = run.written();
  EXPECT_NE(bytes.find("1.58"), std::string::npos) << "no result line";
  if (kind.start.empty()) {
    EXPECT_EQ(bytes.find("\x1b["), std::string::npos) << testing::PrintToString(bytes);
    EXPECT_EQ(bytes.find('\x9b'), std::string::npos);
  } else {
    EXPECT_TRUE(bytes.starts_with(kind.start)) << testing::PrintToString(bytes.substr(0, 80));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TerminalEntries,
    testing::Values(Kind{"vt52", ""}, Kind{"adm3a", ""}, Kind{"vt100", kKeypadOn + kKeyFormQueries},
                    Kind{"xterm-256color", kKeypadOn + kKeyFormQueries + kShapeQuery}),
    [](const testing::TestParamInfo<Kind>& param_info) {
      std::string name = param_info.param.term;
      std::erase(name, '-');
      return name;
    });

// TERMINFO names a directory in which the entries of xterm-256color and vt52 are a FIFO and a
// link to standard input (the terminal itself): both are passed over, and the system's entries
// of those names are taken, as if TERMINFO named nothing.
TEST(TerminalEntriesFromTerminfo, AnEntryThatIsNoRegularFileIsPassedOver) {
  char pattern[] = "/tmp/quelb-terminfo-fifo-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::filesystem::create_directories(dir + "/x");
  std::filesystem::create_directories(dir + "/v");
  ASSERT_EQ(mkfifo((dir + "/x/xterm-256color").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/stdin", dir + "/v/vt52");
  const std::map<std::string, std::string> starts = {
      {"xterm-256color", kKeypadOn + kKeyFormQueries + kShapeQuery}, {"vt52", "\x1b="}};
  for (const auto& [term, start] : starts) {
    SCOPED_TRACE(term);
    if (!platform::capabilities_for(term.c_str()).has_entry) continue;
    quelb_test::PtyOptions options;
    options.env["TERM"] = term;
    options.env["TERMINFO"] = dir;
    PtyProgram run(options);
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run_worked_example(run), 0);
    EXPECT_TRUE(run.written().starts_with(start))
        << testing::PrintToString(run.written().substr(0, 80));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
