// The built program given arguments: what it answers on each stream, and that it neither starts
// the dialogue nor reads its input.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_run.h"

namespace {

using Answer = quelb_test::Captured;

// Runs the program with args, standard input a pipe that stays open (a dialogue would wait on
// it for ever), standard output and standard error on pipes, in a session of its own.
Answer run_with(const std::vector<std::string>& args, const char* locale = "C.UTF-8") {
  quelb_test::ChildSpec child;
  child.argv = quelb_test::program_command(args);
  child.env = {{"LC_ALL", locale}};
  quelb_test::RunIo io;
  io.input = std::nullopt;
  return quelb_test::run_child(child, io);
}

TEST(CommandLine, HelpAndVersionEndWithStatus0) {
  for (const char* arg : {"--help", "-h"}) {
    SCOPED_TRACE(arg);
    const Answer a = run_with({arg});
    ASSERT_FALSE(a.hung);
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(a.out.starts_with("Usage: quelb")) << a.out;
    EXPECT_NE(a.out.find("QUELB_PRINTER"), std::string::npos);
    EXPECT_EQ(a.err, "");
  }
  for (const char* arg : {"--version", "-V"}) {
    const Answer a = run_with({arg});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, std::string("quelb ") + QUELB_VERSION + "\n");
    EXPECT_EQ(a.err, "");
  }
}

TEST(CommandLine, AnythingElseIsRefusedWithStatus2AndNoDialogue) {
  const std::vector<std::vector<std::string>> refused = {
      {"--x"}, {"-x"}, {"file.txt"}, {"--help", "extra"}};
  for (const auto& args : refused) {
    SCOPED_TRACE(args[0]);
    const Answer a = run_with(args);
    ASSERT_FALSE(a.hung);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.out, "");  // no dialogue, no screen
    ASSERT_FALSE(a.err.empty());
    EXPECT_EQ(a.err.find('\n'), a.err.size() - 1) << a.err;  // one line
    EXPECT_NE(a.err.find(args.back()), std::string::npos) << a.err;
    EXPECT_NE(a.err.find("--help"), std::string::npos) << a.err;
  }
}

// A backslash, an e with an acute accent and the byte 1 from the command line, shown in a
// refusal and in a batch file's fault alike: the accent kept where the locale's character set
// is UTF-8, written byte by byte where it is not.
TEST(CommandLine, OutsideTextIsShownAlikeInEveryLine) {
  const std::string text = "\\\xC3\xA9\x01";
  const std::string missing = std::string(": ") + std::strerror(ENOENT) + "\n";
  const struct {
    const char* locale;
    std::string shown;
  } cases[] = {{"C.UTF-8", "\\\\\xC3\xA9\\x01"}, {"C", "\\\\\\xc3\\xa9\\x01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(run_with({text}, c.locale).err,
              "quelb: unexpected argument '" + c.shown + "' (see quelb --help)\n");
    EXPECT_EQ(run_with({"--batch", "/nonexistent/" + text}, c.locale).err,
              "quelb: /nonexistent/" + c.shown + missing);
  }
}

}  // namespace
