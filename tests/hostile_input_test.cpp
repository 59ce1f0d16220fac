// Hostile bytes on standard input: whatever comes through the pipe, the program ends by itself
// with a normal end, the break or a numbered error, never with a signal and never by hanging.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/worked_example.h"

namespace {

using quelb_test::Outcome;
using quelb_test::run_quelb;

const std::regex kReportAtEnd(
    "[^]*\r\n[A-Za-z ]+ in module QUELB    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");

// A normal end, the break (130), or an error number with its report as the last line.
void expect_orderly_end(const Outcome& run) {
  ASSERT_FALSE(run.hung) << "still running after the watchdog's limit";
  ASSERT_TRUE(run.exited) << "ended by signal " << run.status - 128;
  if (run.status == 0 || run.status == 130) return;
  EXPECT_LT(run.status, 128);
  EXPECT_TRUE(std::regex_match(run.out, kReportAtEnd)) << run.out.substr(run.out.size() - 200);
}

const std::string kWorkedExample = quelb_test::worked_example("N");
const std::string kEndOfWorkedExample = quelb_test::kCopy + quelb_test::kQuestion + "N\r\n";

// Deterministic noise: the same bytes on every run, so that a failure can be repeated.
std::string noise(std::uint32_t seed, std::size_t length) {
  std::string bytes;
  bytes.reserve(length);
  for (std::size_t k = 0; k < length; ++k) {
    seed = seed * 1664525u + 1013904223u;
    bytes.push_back(static_cast<char>(seed >> 24));
  }
  return bytes;
}

TEST(HostileInput, BinaryNoiseEndsInAnOrderlyWay) {
  struct Case {
    std::uint32_t seed;
    std::size_t length;
  } cases[] = {{1, 64}, {2, 4096}, {3, 100000}, {4, 1000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.length << " bytes");
    expect_orderly_end(run_quelb(noise(c.seed, c.length)));
    // Without the break byte the noise runs to its end or to an error.
    std::string no_break = noise(c.seed, c.length);
    std::erase(no_break, '\x03');
    expect_orderly_end(run_quelb(no_break));
  }
}

// Input that stops inside a line, a sequence or a character: the line in hand is all there is,
// so the read runs past the end of the input (62) unless the bytes already made an error.
TEST(HostileInput, InputEndingInsideASequenceIsInputPastEnd) {
  struct Case {
    const char* what;
    std::string input;
  } cases[] = {
      {"a lone Esc", "\x1b"},
      {"CSI without its final byte", "3\r\x1b["},
      {"CSI with parameters", "3\r1\r\x1b[1;5"},
      {"SS3", "3\r1\r2\r\x1bO"},
      {"a truncated UTF-8 character", "3\r\xc3"},
      {"a truncated three-byte character", "3\r\xe2\x94"},
      {"NUL bytes only", std::string(1000, '\0')},
      {"a line of 100000 characters", std::string(100000, '7')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = run_quelb(c.input);
    expect_orderly_end(run);
    EXPECT_EQ(run.status, 62);
  }
}

// An answer that is no number is refused and asked again, so the worked example typed after
// it still comes out whole: nothing of the hostile line leaks into the values.
TEST(HostileInput, RefusedHostileAnswersLeaveTheDialogueWhole) {
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"invalid UTF-8", "\xff\xfe\x80\xc3("},
      {"a C1 control and a lone continuation byte", "\xc2\x9b\xbf"},
      {"a truncated escape sequence", "\x1b[1;"},  // Esc erases the line; "[1;" stays
      {"SS3 without its key", "4\x1bOx"},
      {"NUL between letters", std::string("a\0b\0c", 5)},
      {"control bytes typed into the line", "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"},
      // 300 letters: the groups beyond 255 are refused; what is kept is no number.
      {"a line far longer than 255 characters", std::string(300, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = run_quelb(c.line + "\r" + kWorkedExample);
    expect_orderly_end(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\r\nRedo from start\r\nN=? 3\r\n"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with(kEndOfWorkedExample)) << run.out;
  }
}

// Keys waiting in the pipe are placed in groups of 16, and a group that would make the line
// longer than 255 is refused whole. 255 ones: 15 groups and a last one of 15, all kept. 256:
// the 16th full group is refused, 240 kept. 1000: 62 full groups and 8, so 15 groups and the
// last 8 are kept, 248. Any of these is a number beyond any integer, refused as an overflow,
// and the second try goes on as usual.
TEST(HostileInput, AnOverlongNumberIsCutByWholeGroupsAndRefusedAsOverflow) {
  struct Case {
    std::size_t typed;
    std::size_t kept;
  } cases[] = {{255, 255}, {256, 240}, {1000, 248}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Outcome run = run_quelb(std::string(c.typed, '1') + "\r" + kWorkedExample);
    expect_orderly_end(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(
        run.out.find("N=? " + std::string(c.kept, '1') + "\r\n\r\nOverflow\r\nRedo from start\r\n"),
        std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with(kEndOfWorkedExample)) << run.out;
  }
}

// NUL is no key that edits or types: a NUL after every byte of the answers changes nothing.
TEST(HostileInput, NulBytesBetweenTheKeysAreDropped) {
  std::string input;
  for (char c : kWorkedExample) {
    input += c;
    input += '\0';
  }
  const Outcome run = run_quelb(input);
  expect_orderly_end(run);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.ends_with(kEndOfWorkedExample)) << run.out;
}

}  // namespace
