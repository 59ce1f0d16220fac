// The terminal session on a pseudo-terminal: modes in and out, keys through raw mode, signals.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/screen/screen.h"
#include "platform/signals.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminal_session.h"
#include "tests/support/child_process.h"

namespace platform {
namespace {

using console::Key;
using console::KeyName;

void expect_same_modes(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  EXPECT_EQ(a.c_line, b.c_line);
  EXPECT_EQ(0, std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc));
  EXPECT_EQ(cfgetispeed(&a), cfgetispeed(&b));
  EXPECT_EQ(cfgetospeed(&a), cfgetospeed(&b));
}

class PtyTest : public testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
      GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    // The terminal type is the test's own, never the environment's.
    const char* term = std::getenv("TERM");
    had_term_ = term != nullptr;
    if (had_term_) term_ = term;
    setenv("TERM", "xterm-256color", 1);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (had_term_) {
      setenv("TERM", term_.c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Waits until the typed bytes have reached the terminal's input side.
  void wait_for_input() {
    pollfd p{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
  }
  // Opens the session on the pty; the terminal answers the device attributes requests of the
  // start and nothing else, as most terminals do.
  std::unique_ptr<TerminalSession> open_session() {
    std::unique_ptr<TerminalSession> t = TerminalSession::open(slave_, slave_);
    type(kNoKeyForms);
    return t;
  }
  // The same with one variable of the environment set while the session opens.
  std::unique_ptr<TerminalSession> open_session_with(const char* name, const char* value) {
    const char* saved = std::getenv(name);
    const std::string kept = saved != nullptr ? saved : "";
    setenv(name, value, 1);
    std::unique_ptr<TerminalSession> t = open_session();
    if (saved != nullptr) {
      setenv(name, kept.c_str(), 1);
    } else {
      unsetenv(name);
    }
    return t;
  }
  static constexpr std::string_view kNoKeyForms = "\x1b[?62;22c\x1b[?62;22c\x1b[?62;22c";
  // The queries of the start: key forms, then cursor shape, each with a device attributes request.
  static constexpr std::string_view kQueries = "\x1b[?u\x1b[c\x1b[?4m\x1b[c\x1bP$q q\x1b\\\x1b[c";
  // xterm's keypad transmit mode, set before the queries and undone first at every end.
  static constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
  static constexpr std::string_view kKeypadOff = "\x1b[?1l\x1b>";
  // Everything the program has written to the terminal so far.
  std::string output() {
    std::string all;
    char buffer[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) return all;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return all;
      all.append(buffer, static_cast<std::size_t>(n));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  bool had_term_ = false;
  std::string term_;
};

TEST_F(PtyTest, OpenAndRestoreLeaveTheModesExactlyAsFound) {
  std::unique_ptr<TerminalSession> t = open_session();
  ASSERT_NE(t, nullptr);
  termios during{};
  ASSERT_EQ(tcgetattr(slave_, &during), 0);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);

  console::Screen screen;
  screen.put_char('Q');
  t->display().refresh(screen);
  t->restore();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  expect_same_modes(before_, after);
  const std::string out = output();
  // The key form queries, each followed by the device attributes request, then the drawing.
  EXPECT_TRUE(out.starts_with(std::string(kKeypadOn) + std::string(kQueries) +
                              "\x1b[?25l\x1b[m\x1b[?7l\x1b[1;24r\x1b[H\x1b[2JQ"))
      << out;
  // The program's cursor stands after the Q.
  EXPECT_TRUE(out.ends_with("\x1b[?1l\x1b>\x1b[r\x1b[?7h\x1b[2 q\x1b[?25h\x1b[1;2H")) << out;

  t->restore();
  t.reset();  // restoring again, by hand or by the destructor, writes nothing
  EXPECT_EQ(output(), "");
}

TEST_F(PtyTest, RawModeDeliversSignalAndFlowControlKeysAsKeys) {
  type("ab");  // typed before the start: used, not flushed
  std::unique_ptr<TerminalSession> t = open_session();
  ASSERT_NE(t, nullptr);
  console::Keyboard& keys = t->keyboard();
  type("\x03\x13\x11\x1a\x1c\r\x1b[1;5D");
  const Key expected[] = {
      Key::character('a'), Key::character('b'), Key::character(3),
      Key::character(19),  Key::character(17),  Key::character(26),
      Key::character(28),  Key::character(13),  Key::special(KeyName::kLeft, console::kCtrl)};
  for (const Key& k : expected)
    EXPECT_EQ(keys.read_key(), k);
  EXPECT_FALSE(keys.key_waiting());

  type("\x1b");  // a lone Esc comes out once nothing follows it
  EXPECT_EQ(keys.read_key(), Key::character(27));

  type("xyz");
  wait_for_input();
  EXPECT_TRUE(keys.key_waiting());
  keys.discard_waiting();
  EXPECT_FALSE(keys.key_waiting());
  t->restore();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  expect_same_modes(before_, after);
}

// The key form the terminal confirms is turned on and undone at the end; keys typed while the
// answers come keep their order, and the decoder reads them in the form turned on: a line feed
// is keypad Enter under either form, Ctrl+J without them.
TEST_F(PtyTest, KeyFormsFollowTheTerminalsAnswers) {
  struct Case {
    const char* name;
    std::string_view first_answers;  // up to and with the first device attributes answer
    std::string_view second_answers;
    std::string_view turned_on;
    std::string_view undone;
    Key line_feed;
  } cases[] = {
      {"kitty", "\x1b[?0u\x1b[?62;22c", "\x1b[?62;22c", "\x1b[>1u", "\x1b[<u", Key::character(13)},
      {"modifyOtherKeys", "\x1b[?62;22c", "\x1b[>4;0m\x1b[?62;22c", "\x1b[>4;2m", "\x1b[>4m",
       Key::character(13)},
      {"neither", "\x1b[?62;22c", "\x1b[?62;22c", "", "", Key::character(10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TerminalSession> t = TerminalSession::open(slave_, slave_);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(output(), std::string(kKeypadOn) + std::string(kQueries));
    type("a");
    type(c.first_answers);
    type("b");
    type(c.second_answers);
    type("\x1b[?62;22c");  // no cursor shape
    type("c\n");
    console::Keyboard& keys = t->keyboard();
    for (const Key& k :
         {Key::character('a'), Key::character('b'), Key::character('c'), c.line_feed})
      EXPECT_EQ(keys.read_key(), k);
    EXPECT_EQ(output(), c.turned_on);
    t->restore();
    EXPECT_EQ(output(), std::string(kKeypadOff) + std::string(c.undone));
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    expect_same_modes(before_, after);
  }
}

// The cursor shape the terminal reports at start is the one it gets back at the end, not the
// terminal's configured default (which is not always the shape the user had) nor the entry's.
TEST_F(PtyTest, TheCursorShapeReportedAtStartIsHandedBack) {
  std::unique_ptr<TerminalSession> t = TerminalSession::open(slave_, slave_);
  ASSERT_NE(t, nullptr);
  console::Screen screen;
  t->display().refresh(screen);
  output();
  type("\x1b[?62;22c\x1b[?62;22c\x1bP1$r5 q\x1b\\\x1b[?62;22c");
  t->restore();
  EXPECT_EQ(output(), "\x1b[?1l\x1b>\x1b[r\x1b[?7h\x1b[5 q\x1b[?25h\x1b[H");
}

// A terminal whose keypad Enter sends LF in every keypad mode: without a key form, LF accepts.
TEST_F(PtyTest, OnATerminalWhoseKeypadEnterIsLineFeedItAccepts) {
  std::unique_ptr<TerminalSession> t = open_session_with("TERM", "alacritty");
  ASSERT_NE(t, nullptr);
  type("\n");
  EXPECT_EQ(t->keyboard().read_key(), Key::character(13));
}

// A run that ends before it reads a key still takes the terminal's answers, so that they never
// reach whoever reads the terminal next.
TEST_F(PtyTest, AnswersStillOnTheirWayAreTakenAtTheEnd) {
  std::unique_ptr<TerminalSession> t = TerminalSession::open(slave_, slave_);
  ASSERT_NE(t, nullptr);
  type(kNoKeyForms);
  t->restore();
  pollfd p{slave_, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);
}

// A locale that is not UTF-8 reads typed bytes in its own character set: in plain ASCII a byte
// 0xE9 is no character, where ISO 8859-1 (the decoder's own default) would make it e acute.
TEST_F(PtyTest, TypedBytesAreReadInTheLocalesCharacterSet) {
  std::unique_ptr<TerminalSession> t = open_session_with("LC_ALL", "C");
  ASSERT_NE(t, nullptr);
  type("\xe9x");
  EXPECT_EQ(t->keyboard().read_key(), Key::special(KeyName::kUnmappable));
  EXPECT_EQ(t->keyboard().read_key(), Key::character('x'));
}

TEST_F(PtyTest, EmergencyRestoreUsesThePrecomputedBytesAndModes) {
  std::unique_ptr<TerminalSession> t = open_session();
  ASSERT_NE(t, nullptr);
  console::Screen screen;
  screen.set_cursor(5, 7);
  t->display().refresh(screen);
  output();
  emergency_restore();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  expect_same_modes(before_, after);
  EXPECT_EQ(output(), "\x1b[?1l\x1b>\x1b[r\x1b[?7h\x1b[2 q\x1b[?25h\x1b[5;7H");
  emergency_restore();  // once only
  EXPECT_EQ(output(), "");
}

TEST_F(PtyTest, AfterASuspendTheContinueTakesTheTerminalAgainAndRepaintsTheAnswer) {
  std::unique_ptr<TerminalSession> t = open_session();
  ASSERT_NE(t, nullptr);
  termios taken{};
  ASSERT_EQ(tcgetattr(slave_, &taken), 0);
  console::Screen screen;
  screen.put_char('N');
  screen.put_char('=');
  screen.put_char('7');
  screen.set_cursor(1, 3);  // on the 7, as after a Left
  screen.set_cursor_shape(console::CursorShape::kUnderline);
  t->display().refresh(screen);
  output();

  // What the SIGTSTP handler does before the stop: the bytes and modes of an end.
  suspend_restore();
  termios stopped{};
  ASSERT_EQ(tcgetattr(slave_, &stopped), 0);
  expect_same_modes(before_, stopped);
  EXPECT_EQ(output(), "\x1b[?1l\x1b>\x1b[r\x1b[?7h\x1b[2 q\x1b[?25h\x1b[1;3H");

  // SIGCONT: the next refresh (or wait for a key) takes the modes and the keypad mode again and
  // draws everything anew, the cursor's shape included.
  raise(SIGCONT);
  t->display().refresh(screen);
  termios again{};
  ASSERT_EQ(tcgetattr(slave_, &again), 0);
  expect_same_modes(taken, again);
  EXPECT_EQ(output(),
            std::string(kKeypadOn) + "\x1b[m\x1b[?7l\x1b[1;24r\x1b[H\x1b[2JN=7\b\x1b[3 q\x1b[?25h");

  // The record holds again: an end hands the terminal back once more.
  t->restore();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  expect_same_modes(before_, after);
  EXPECT_EQ(output(), "\x1b[?1l\x1b>\x1b[r\x1b[?7h\x1b[2 q\x1b[?25h\x1b[1;3H");
}

int cleanup_fd = -1;
void write_mark_a() {
  [[maybe_unused]] const ssize_t n = write(cleanup_fd, "A", 1);
}
void write_mark_b() {
  [[maybe_unused]] const ssize_t n = write(cleanup_fd, "B", 1);
}

TEST_F(PtyTest, TerminatingSignalRunsTheCleanupsLastFirstAndExits128PlusTheSignal) {
  int marks[2];
  ASSERT_EQ(pipe(marks), 0);
  quelb_test::ChildSpec launch;
  launch.new_session = false;  // the fixture's terminal stays the child's
  const pid_t child = quelb_test::start_child(launch, [&] {
    // The session adds the terminal's restore; A added again is still run once.
    std::unique_ptr<TerminalSession> t = open_session();
    cleanup_fd = marks[1];
    if (!add_signal_cleanup(write_mark_a) || !add_signal_cleanup(write_mark_b) ||
        !add_signal_cleanup(write_mark_a))
      _exit(2);
    raise(SIGTERM);
    _exit(1);  // not reached
  });
  ASSERT_GE(child, 0);
  close(marks[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  char got[4] = {};
  EXPECT_EQ(read(marks[0], got, sizeof got), 2);
  EXPECT_STREQ(got, "BA");
  close(marks[0]);
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  expect_same_modes(before_, after);
}

TEST(TerminalSession, OpensOnlyOnATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(TerminalSession::open(-1, fds[1]), nullptr);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace platform
