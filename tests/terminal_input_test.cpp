// The terminal's input on a real pipe, with a clock of the test's own: the answers to the
// start-up queries are waited for as long as any of them keeps coming, and given up when none
// has come for the gap, after which a lone Esc is the Esc key at once and a late answer is still
// no key.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_input.h"
#include "tests/support/key_decoder_cases.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

class TerminalInputTest : public testing::Test, public TerminalInput::Events {
 protected:
  struct Pipe {
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
      close(fds[0]);
      close(fds[1]);
    }
    int fds[2] = {-1, -1};
  };

  void note_signals() override {}
  void reply_taken(std::string_view switch_on) override { switched_on_ += switch_on; }
  void answers_given_up() override { ++given_up_; }

  // The queries of a terminal that may answer the kitty protocol's, sent at the clock's start.
  void ask() {
    input_.ask(TerminalQueries(true));
    input_.queries_sent();
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(pipe_.fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The clock this long after the queries were sent.
  void at(int ms) { now_ = start_ + milliseconds(ms); }
  Key read() {
    const std::optional<Key> k = input_.read_key();
    EXPECT_TRUE(k.has_value());
    return k.value_or(Key::special(KeyName::kOther));
  }

  Pipe pipe_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point now_ = start_;
  TerminalInput input_{pipe_.fds[0], true, *this, [this] { return now_; }};
  std::string switched_on_;
  int given_up_ = 0;
};

TEST_F(TerminalInputTest, ATerminalThatNeverAnswersIsGivenUpOnceAndEscActsAgain) {
  ask();
  at(999);
  EXPECT_FALSE(input_.key_waiting());
  EXPECT_EQ(input_.queries().answers_due(), 2);
  // An Esc while the answers are due may begin one: it waits the gap from its arrival.
  type("\x1b");
  EXPECT_FALSE(input_.key_waiting());
  at(1998);
  EXPECT_FALSE(input_.key_waiting());
  at(1999);
  ASSERT_TRUE(input_.key_waiting());
  EXPECT_EQ(given_up_, 1);
  EXPECT_EQ(input_.queries().answers_due(), 0);
  EXPECT_EQ(read(), Key::character(27));
  // From now on a lone Esc is a key after the short pause, and the key after it is its own.
  type("\x1b");
  EXPECT_TRUE(input_.key_waiting());
  EXPECT_EQ(read(), Key::character(27));
  type("0");
  EXPECT_EQ(read(), Key::character('0'));
  // An answer that comes after all is no key, whole or held past its marker, and changes
  // nothing; a held one survives a discard of the keys typed ahead.
  type("\x1b[?0u\x1b[?6");
  EXPECT_FALSE(input_.key_waiting());
  input_.discard_waiting();
  type("2c\x1b[?62c!");
  EXPECT_EQ(read(), Key::character('!'));
  EXPECT_FALSE(input_.key_waiting());
  EXPECT_EQ(switched_on_, "");
  EXPECT_EQ(input_.queries().forms(), KeyDecoder::KeyForms::kLegacy);
  EXPECT_EQ(given_up_, 1);
}

// An Esc read only after the answers' time has passed (the program was busy, or asleep in its
// read until that moment) is the user's, even though the answers were not given up before it.
TEST_F(TerminalInputTest, AnEscThatComesAfterTheAnswersTimeIsAKeyAtOnce) {
  ask();
  at(1000);
  type("\x1b");
  ASSERT_TRUE(input_.key_waiting());
  EXPECT_EQ(read(), Key::character(27));
  EXPECT_EQ(given_up_, 1);
}

TEST_F(TerminalInputTest, AnswersWhoseBytesKeepComingSlowlyAreReadToTheirEnd) {
  ask();
  int ms = 0;
  for (std::string_view piece : {"\x1b", "[", "?0", "u", "\x1b[?62", ";c", "\x1b", "[?62c"}) {
    ms += 900;
    at(ms);
    type(piece);
    EXPECT_FALSE(input_.key_waiting()) << testing::PrintToString(std::string(piece));
  }
  EXPECT_EQ(given_up_, 0);
  EXPECT_EQ(input_.queries().answers_due(), 0);
  EXPECT_EQ(switched_on_, "\x1b[>1u");
  type("x");
  EXPECT_EQ(read(), Key::character('x'));
}

TEST_F(TerminalInputTest, TheEndWaitsForTheAnswersOnlyUntilTheyAreGivenUp) {
  {
    SCOPED_TRACE("answers that have come are read");
    ask();
    type("\x1b[?62c\x1b[?6");
    at(500);
    type("2c");
    input_.settle_replies();
    EXPECT_EQ(input_.queries().answers_due(), 0);
    EXPECT_EQ(given_up_, 0);
  }
  {
    SCOPED_TRACE("none come: no wait once their time has passed");
    ask();  // at 500
    at(1500);
    input_.settle_replies();
    EXPECT_EQ(input_.queries().answers_due(), 0);
    EXPECT_EQ(given_up_, 1);
  }
}

}  // namespace
}  // namespace platform
