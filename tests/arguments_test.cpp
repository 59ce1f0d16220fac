#include "calc/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calc {
namespace {

CommandLine parse(std::vector<const char*> args) {
  return parse_arguments(args);
}

TEST(Arguments, NoneRunsTheDialogueAndDoubleDashEndsTheOptions) {
  // "--" alone, or after --help, leaves the command line as it was; after it, nothing is an
  // option.
  const struct {
    std::vector<const char*> args;
    Action action;
  } cases[] = {
      {{}, Action::kDialogue},
      {{"--"}, Action::kDialogue},
      {{"--help", "--"}, Action::kHelp},
      {{"-V", "--"}, Action::kVersion},
      {{"--", "--help"}, Action::kRefusal},
      {{"--", "--"}, Action::kRefusal},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "" : c.args.back());
    if (c.action == Action::kDialogue) {
      EXPECT_EQ(line.text, "");
    }
  }
}

TEST(Arguments, BatchTakesItsOptionsAndFilesUpToTheEndOfTheOptions) {
  const CommandLine line =
      parse({"--batch", "a.csv", "--format=json", "-", "--plot", "p.svg", "--", "-x", "--plot"});
  ASSERT_EQ(line.action, Action::kBatch);
  EXPECT_EQ(line.batch_options.format, batch::Format::kJson);
  EXPECT_EQ(line.batch_options.plot, "p.svg");
  EXPECT_EQ(line.batch_options.files, (std::vector<std::string>{"a.csv", "-", "-x", "--plot"}));
  EXPECT_EQ(line.batch_options.jobs, 0u);  // the processors', found at the start
  EXPECT_EQ(parse({"--batch", "--jobs", "12", "--jobs=3"}).batch_options.jobs, 3u);
  EXPECT_EQ(parse({"--batch", "f", "--help"}).action, Action::kHelp);
  EXPECT_EQ(parse({"--batch", "--", "--help"}).action, Action::kBatch);
}

TEST(Arguments, HelpAndVersionAnswerOnStandardOutput) {
  for (const char* arg : {"-h", "--help", "-V", "--version"}) {
    SCOPED_TRACE(arg);
    const CommandLine line = parse({arg});
    EXPECT_EQ(line.action, arg[1] == 'V' || arg[2] == 'v' ? Action::kVersion : Action::kHelp);
    ASSERT_FALSE(line.text.empty());
    EXPECT_EQ(line.text.back(), '\n');
  }
  const std::string help = parse({"--help"}).text;
  EXPECT_TRUE(help.starts_with("Usage: quelb"));
  for (const char* named : {"QUELB_PRINTER", "NO87", "TERM", "Exit status", "130", "141"})
    EXPECT_NE(help.find(named), std::string::npos) << named;
  EXPECT_EQ(parse({"-h"}).text, help);
  // Every line fits an 80-column terminal without wrapping.
  for (std::size_t begin = 0, end; begin < help.size(); begin = end + 1) {
    end = help.find('\n', begin);
    EXPECT_LT(end - begin, 80u) << help.substr(begin, end - begin);
  }
  EXPECT_EQ(parse({"--version"}).text, std::string("quelb ") + QUELB_VERSION + "\n");
  EXPECT_EQ(parse({"-V"}).text, parse({"--version"}).text);
}

TEST(Arguments, AnythingElseIsRefusedInOneLine) {
  struct Case {
    std::vector<const char*> args;
    std::string err;
  } cases[] = {
      {{"--x"}, "quelb: unknown option '--x' (see quelb --help)\n"},
      {{"-x"}, "quelb: unknown option '-x' (see quelb --help)\n"},
      {{"-hV"}, "quelb: unknown option '-hV' (see quelb --help)\n"},
      {{"--help=all"}, "quelb: unknown option '--help=all' (see quelb --help)\n"},
      {{"file.txt"}, "quelb: unexpected argument 'file.txt' (see quelb --help)\n"},
      {{"-"}, "quelb: unexpected argument '-' (see quelb --help)\n"},
      {{""}, "quelb: unexpected argument '' (see quelb --help)\n"},
      {{"--help", "extra"}, "quelb: unexpected argument 'extra' (see quelb --help)\n"},
      {{"--version", "--help"}, "quelb: unexpected argument '--help' (see quelb --help)\n"},
      {{"--", "-x"}, "quelb: unexpected argument '-x' (see quelb --help)\n"},
      {{"a", "b"}, "quelb: unexpected argument 'a' (see quelb --help)\n"},
      // Bytes that would be control characters on the terminal are named, not sent.
      {{"\x1b]0;x\x07"}, "quelb: unexpected argument '\\x1b]0;x\\x07' (see quelb --help)\n"},
      {{"a\\b\xc3\xa7\x9b"},
       "quelb: unexpected argument 'a\\\\b\\xc3\\xa7\\x9b' (see quelb --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.action, Action::kRefusal);
    EXPECT_EQ(line.text, c.err);
  }
}

}  // namespace
}  // namespace calc
