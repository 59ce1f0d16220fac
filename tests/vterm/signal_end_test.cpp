// The real program on a pseudo-terminal ended by signals at any moment: at the start, while the
// terminal's answers come, and as it takes the terminal again after a stop. Every run leaves
// the terminal's modes exactly as found, no mode of its own switched on, and no answer of the
// terminal in the input for the shell to read.
//
// QUELB_SIGNAL_RUNS sets the runs of each random loop (30 by default; make soak runs 300).

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "tests/support/pty_program.h"
#include "tests/support/worked_example.h"

namespace {

using quelb_test::PtyOptions;
using quelb_test::PtyProgram;

int random_runs() {
  const char* runs = std::getenv("QUELB_SIGNAL_RUNS");
  return runs != nullptr ? std::atoi(runs) : 30;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The modes the program switches on, with what switches each off again.
struct Switch {
  std::string_view on;
  std::string_view off;
};
constexpr Switch kSwitches[] = {
    {"\x1b[?1h", "\x1b[?1l"},    // keypad transmit mode
    {"\x1b[>1u", "\x1b[<u"},     // the kitty keyboard protocol's disambiguation
    {"\x1b[>4;2m", "\x1b[>4m"},  // modifyOtherKeys
    {"\x1b[?7l", "\x1b[?7h"},    // autowrap off
    {"\x1b[?25l", "\x1b[?25h"},  // the cursor hidden
    {"\x1b[1;24r", "\x1b[r"},    // the scroll region
};

// The switches whose last use in `written` is not followed by their undoing.
std::string left_on(const std::string& written) {
  std::string on;
  for (const Switch& s : kSwitches) {
    const std::size_t at = written.rfind(s.on);
    if (at == std::string::npos) continue;
    const std::size_t off = written.rfind(s.off);
    if (off == std::string::npos || off < at) on += std::string(s.on.substr(1)) + " ";
  }
  return on;
}

// What every end by `sig` must leave: the status, the modes, no switch on, no input queued.
void expect_handed_back(PtyProgram& run, int sig) {
  EXPECT_EQ(run.wait_exit(), 128 + sig);
  EXPECT_TRUE(same_modes(run.modes(), run.found_modes()));
  EXPECT_EQ(left_on(run.written()), "");
  EXPECT_EQ(run.input_queued(), 0);
}

constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGINT};

TEST(SignalEnd, AtAnyMomentOfTheStart) {
  std::mt19937 random(std::random_device{}());
  for (int k = 0; k < random_runs(); ++k) {
    const int sig = kEnding[k % 3];
    PtyOptions options;
    options.kitty = k % 2 == 0;
    PtyProgram run(options);
    ASSERT_TRUE(run.started());
    // From before the program's own start to well after the terminal's answers.
    const auto delay = std::chrono::microseconds(random() % 30000);
    SCOPED_TRACE(testing::Message() << "signal " << sig << " after " << delay.count() << " us"
                                    << (options.kitty ? ", kitty" : ""));
    run.run_for(delay);
    kill(run.pid(), sig);
    expect_handed_back(run, sig);
  }
}

TEST(SignalEnd, AtAnyMomentOfAResume) {
  std::mt19937 random(std::random_device{}());
  for (int k = 0; k < random_runs(); ++k) {
    const int sig = kEnding[k % 3];
    const int stop = k % 2 == 0 ? SIGTSTP : SIGSTOP;
    PtyOptions options;
    options.kitty = k % 4 < 2;
    PtyProgram run(options);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_row(8, "N=?"));
    ASSERT_TRUE(run.wait_key_wait());
    const auto delay = std::chrono::microseconds(random() % 3000);
    SCOPED_TRACE(testing::Message()
                 << "stop " << stop << ", signal " << sig << " after " << delay.count() << " us");
    kill(run.pid(), stop);
    run.run_for(std::chrono::milliseconds(5));
    kill(run.pid(), SIGCONT);
    run.run_for(delay);
    kill(run.pid(), sig);
    expect_handed_back(run, sig);
  }
}

// The signals that end a process by default besides those above: each ends the run as they do.
TEST(SignalEnd, EveryOtherSignalThatWouldEndTheProcess) {
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGIO, SIGSTKFLT, SIGXCPU,
                  SIGSYS, SIGRTMIN, SIGRTMAX, SIGQUIT}) {
    SCOPED_TRACE(testing::Message() << "signal " << sig << " (" << strsignal(sig) << ")");
    PtyProgram run;
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_row(8, "N=?"));
    ASSERT_TRUE(run.wait_key_wait());
    kill(run.pid(), sig);
    expect_handed_back(run, sig);
    EXPECT_TRUE(run.screen().cursor().visible);
  }
}

// Answers whose bytes come apart, as over a slow link: each is still told from the keys, and
// the worked example that follows gives its results.
TEST(SignalEnd, AnswersSplitAcrossSlowPauses) {
  for (int gap_ms : {60, 80, 200}) {
    SCOPED_TRACE(testing::Message() << gap_ms << " ms apart");
    PtyOptions options;
    options.answer_queries = false;
    options.kitty = true;
    PtyProgram run(options);
    ASSERT_TRUE(run.started());
    std::string answers;
    ASSERT_TRUE(run.wait_until("the terminal's answers", [&] {
      answers += run.take_answers();
      return answers.size() > 20;
    }));
    // Cut after the ESC, the [ and the marker of each answer, where a key could also stand.
    for (std::size_t from = 0; from < answers.size();) {
      std::size_t next = answers.find('\x1b', from + 1);
      if (next == std::string::npos) next = answers.size();
      for (std::size_t cut : {from + 1, from + 2, from + 3, next}) {
        cut = std::min(cut, next);
        if (cut <= from) continue;
        run.type(answers.substr(from, cut - from));
        from = cut;
        run.run_for(std::chrono::milliseconds(gap_ms));
      }
    }
    EXPECT_EQ(run.take_answers(), "");
    ASSERT_TRUE(run.wait_key_wait());
    run.type(quelb_test::worked_example("N"));
    EXPECT_EQ(run.wait_exit(), 0);
    std::string shown;
    for (int r = 1; r <= 25; ++r)
      shown += run.screen().trimmed_row(r) + "\n";
    EXPECT_NE(shown.find("\n        1.58     1.14    1.05\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Redo from start"), std::string::npos) << shown;
    // The kitty form was turned on from the answers, and undone at the end.
    EXPECT_NE(run.written().find("\x1b[>1u"), std::string::npos);
    EXPECT_EQ(left_on(run.written()), "");
  }
}

}  // namespace
