// The real program on a pseudo-terminal ended by signals at any moment: at the start, while the
// terminal's answers come, and as it takes the terminal again after a stop. Every run leaves
// the terminal's modes exactly as found, no mode of its own switched on, and no answer of the
// terminal in the input for the shell to read. An entry whose strings are as long as the program
// takes them is handed back in full, at a normal end and at an end by a signal.
//
// QUELB_SIGNAL_RUNS sets the runs of each random loop (30 by default; make soak runs 300).

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "tests/support/program_run.h"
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
    const auto delay = std::chrono::microseconds(random() % (stop == SIGSTOP ? 3000 : 1000));
    SCOPED_TRACE(testing::Message()
                 << "stop " << stop << ", signal " << sig << " after " << delay.count() << " us");
    kill(run.pid(), stop);
    // The program's process group has no parent in its session here (an orphaned group), so a
    // SIGTSTP does not stop it: the terminal is handed back and taken again at once, and the
    // moment counts from the stop.
    if (stop == SIGSTOP) {
      run.run_for(std::chrono::milliseconds(5));
      kill(run.pid(), SIGCONT);
    }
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

// What is typed while the program cannot read (it is stopped) is not left to the shell by an
// end by a signal, and neither are answers that arrive only after the signal.
TEST(SignalEnd, InputLeftAtTheEndIsDiscarded) {
  {
    SCOPED_TRACE("keys typed while stopped");
    PtyProgram run;
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_row(8, "N=?"));
    ASSERT_TRUE(run.wait_key_wait());
    kill(run.pid(), SIGSTOP);
    run.type("12");
    kill(run.pid(), SIGTERM);
    kill(run.pid(), SIGCONT);
    expect_handed_back(run, SIGTERM);
  }
  {
    SCOPED_TRACE("answers after the signal");
    PtyOptions options;
    options.answer_queries = false;
    PtyProgram run(options);
    ASSERT_TRUE(run.started());
    std::string answers;
    ASSERT_TRUE(run.wait_until("the queries", [&] {
      answers += run.take_answers();
      return answers.find('c') != std::string::npos;
    }));
    kill(run.pid(), SIGTERM);
    run.run_for(std::chrono::milliseconds(50));
    run.type(answers);
    expect_handed_back(run, SIGTERM);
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

// An entry whose restoring strings are each near the 64 bytes the program takes at most, every
// one of them made of distinct harmless modes, compiled into a TERMINFO folder of the test's own.
class LongStrings : public testing::Test {
 protected:
  // The entry's text, with \E for ESC, as bytes.
  static std::string bytes_of(std::string_view text) {
    std::string b;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.substr(i, 2) == "\\E") {
        b += '\x1b';
        ++i;
      } else {
        b += text[i];
      }
    }
    return b;
  }
  // `filler` as often as fits in 64 bytes with `tail_bytes` more to come. (Each a sequence of
  // its own: the test's terminal takes no more than 16 parameters in one.)
  static std::string padded(std::string_view filler, std::size_t tail_bytes = 0) {
    std::string s;
    while (bytes_of(s + std::string(filler)).size() + tail_bytes <= 64)
      s += filler;
    return s;
  }

  void SetUp() override {
    char pattern[] = "/tmp/quelb-long-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    rmkx_ = padded("\\E[?1l");
    smam_ = padded("\\E[?7h");
    cnorm_ = padded("\\E[?25h");
    se_ = padded("\\E[2 q");
    // Strings with parameters: 64 bytes as written in the entry, and their expansions near that.
    csr_head_ = padded("\\E[?12l", 16);
    cup_head_ = padded("\\E[?1000l", 16);
    std::ofstream(dir_ + "/long.src")
        << "quelb-long|restoring strings of 64 bytes,\n"
           "\tam, xenl, cols#80, lines#25,\n"
           "\tclear=\\E[H\\E[2J, el=\\E[K, sgr0=\\E[m, bel=^G, cr=\\r, cuu1=\\E[A, cub1=^H,\n"
           "\tcuf1=\\E[C, ind=\\n, civis=\\E[?25l, rmam=\\E[?7l, smkx=\\E[?1h, Ss=\\E[%p1%d q,\n"
           "\tcup="
        << cup_head_ << "\\E[%i%p1%d;%p2%dH,\n\tcsr=" << csr_head_
        << "\\E[%i%p1%d;%p2%dr,\n\trmkx=" << rmkx_ << ", smam=" << smam_ << ",\n\tcnorm=" << cnorm_
        << ", Se=" << se_ << ",\n";
    quelb_test::RunOptions tic;
    tic.watchdog = std::chrono::seconds(20);
    const quelb_test::Outcome made =
        quelb_test::run_command({"tic", "-x", "-o", dir_, dir_ + "/long.src"}, "", tic);
    if (made.status == 127) GTEST_SKIP() << "tic is not installed";
    ASSERT_EQ(made.status, 0) << made.out;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  PtyOptions options() const {
    PtyOptions o;
    o.env["TERM"] = "quelb-long";
    o.env["TERMINFO"] = dir_;
    o.kitty = true;
    return o;
  }
  // The first question, once the key form the answers turn on (whose undo the hand-back holds
  // too) has been switched on.
  static bool asked(PtyProgram& run) {
    return run.wait_row(8, "N=?") && run.wait_until("the kitty form on", [&] {
      return run.written().find("\x1b[>1u") != std::string::npos;
    });
  }

  // Everything from the keypad's undo, which only the hand-back writes, holds each restoring
  // string in full, the scroll region reset to the whole screen and the cursor placed last.
  void expect_in_full(const PtyProgram& run) const {
    const std::string& written = run.written();
    const std::size_t from = written.rfind(bytes_of(rmkx_));
    ASSERT_NE(from, std::string::npos) << "no keypad undo";
    const std::string back = written.substr(from);
    for (const std::string& s : {bytes_of(smam_), bytes_of(cnorm_), bytes_of(se_),
                                 bytes_of(csr_head_) + "\x1b[1;25r", std::string("\x1b[<u")})
      EXPECT_NE(back.find(s), std::string::npos)
          << testing::PrintToString(s) << " not in " << testing::PrintToString(back);
    // The cursor's place: the whole of cup's expansion, ESC [ row ; column H after its modes.
    const std::string cup = bytes_of(cup_head_) + "\x1b[";
    const std::size_t at = back.rfind(cup);
    ASSERT_NE(at, std::string::npos) << testing::PrintToString(back);
    const std::size_t end = back.find_first_not_of("0123456789;", at + cup.size());
    EXPECT_TRUE(end != std::string::npos && back[end] == 'H')
        << testing::PrintToString(back.substr(at));
    EXPECT_TRUE(run.screen().cursor().visible);
    EXPECT_TRUE(same_modes(run.modes(), run.found_modes()));
  }

  std::string dir_;
  std::string rmkx_, smam_, cnorm_, se_, csr_head_, cup_head_;
};

TEST_F(LongStrings, ANormalEndHandsBackEveryStringInFull) {
  PtyProgram run(options());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(asked(run));
  run.type(quelb_test::worked_example("N"));
  EXPECT_EQ(run.wait_exit(), 0);
  expect_in_full(run);
}

TEST_F(LongStrings, AnEndBySignalHandsBackEveryStringInFull) {
  PtyProgram run(options());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(asked(run));
  ASSERT_TRUE(run.wait_key_wait());
  kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.wait_exit(), 128 + SIGTERM);
  expect_in_full(run);
  EXPECT_EQ(run.input_queued(), 0);
}

}  // namespace
