/*
 * Checks how a command line becomes a CommandLine: an action, a text and, for a batch run, its
 * options. The tests pass literal arguments through one helper to parse_arguments and compare what
 * comes back, mostly from tables of cases. Between them they cover the dialogue, batch runs, help
 * and version, and refusals, whose exact wording is part of what is checked.
 */
#include "calc/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calc {
namespace {

// The vector ends with this call, but the strings it points to are literals in these tests and
// live for the whole run.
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
    // The first case has no arguments, and back() on an empty vector is undefined, hence the
    // guard.
    EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "" : c.args.back());
    // Only the dialogue has to leave the text empty: help and version put their output there, a
    // refusal its reason.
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
  // A lone "-" counts as a file even before "--"; "-x" and the second "--plot" count as files only
  // because they follow it. The order given is kept.
  EXPECT_EQ(line.batch_options.files, (std::vector<std::string>{"a.csv", "-", "-x", "--plot"}));
  // --help wins over --batch while options are still read; after "--" it is one more file name.
  EXPECT_EQ(parse({"--batch", "f", "--help"}).action, Action::kHelp);
  EXPECT_EQ(parse({"--batch", "--", "--help"}).action, Action::kBatch);
}

// --batch anywhere among the options makes the command line a batch one; as the value of
// another option, or after "--", it is not the option.
TEST(Arguments, BatchAnywhereAmongTheOptions) {
  const struct {
    std::vector<const char*> args;
    std::vector<std::string> files;
    // Kept in the letter case given: "P.SVG" and ".SvG" pass the check of the ending, while "svg"
    // fails for want of the dot.
    std::string plot;
    // The whole refusal text; empty means the case must be accepted as a batch run.
    std::string refusal;
  } cases[] = {
      {{"a.csv", "--batch"}, {"a.csv"}, "", ""},
      {{"--format", "json", "--batch", "f"}, {"f"}, "", ""},
      {{"--plot", "P.SVG", "--batch", "--batch", "f"}, {"f"}, "P.SVG", ""},
      {{"--batch", "--plot=.SvG", "--", "--batch"}, {"--batch"}, ".SvG", ""},
      {{"--", "--batch"}, {}, "", "unexpected argument '--batch' (see quelb --help)"},
      {{"--plot", "--batch"}, {}, "", "unknown option '--plot' (see quelb --help)"},
      {{"--batch", "--plot", "p.png"},
       {},
       "",
       "the plot's file 'p.png' does not end in .svg (see quelb --help)"},
      {{"--batch", "--plot=p.svg.gz"},
       {},
       "",
       "the plot's file 'p.svg.gz' does not end in .svg (see quelb --help)"},
      {{"--batch", "--plot", "svg"},
       {},
       "",
       "the plot's file 'svg' does not end in .svg (see quelb --help)"},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse(c.args);
    SCOPED_TRACE(c.args.front());
    if (!c.refusal.empty()) {
      EXPECT_EQ(line.action, Action::kRefusal);
      EXPECT_EQ(line.text, c.refusal);
      continue;
    }
    ASSERT_EQ(line.action, Action::kBatch) << line.text;
    EXPECT_EQ(line.batch_options.files, c.files);
    EXPECT_EQ(line.batch_options.plot, c.plot);
  }
}

TEST(Arguments, HelpAndVersionAnswerOnStandardOutput) {
  for (const char* arg : {"-h", "--help", "-V", "--version"}) {
    SCOPED_TRACE(arg);
    const CommandLine line = parse({arg});
    // Index 2 is valid for the short forms too: in "-h" it is the terminating null, which is not
    // 'v'.
    EXPECT_EQ(line.action, arg[1] == 'V' || arg[2] == 'v' ? Action::kVersion : Action::kHelp);
    // Fatal, because back() on the next line needs a text that is not empty.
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
    // The help ends in a newline, so each search finds one. A line of 79 bytes passes, one of 80
    // fails.
    end = help.find('\n', begin);
    EXPECT_LT(end - begin, 80u) << help.substr(begin, end - begin);
  }
  EXPECT_EQ(parse({"--version"}).text, std::string("quelb ") + QUELB_VERSION + "\n");
  EXPECT_EQ(parse({"-V"}).text, parse({"--version"}).text);
}

// Why, with the argument as it is: the line that shows it is made where it is written.
TEST(Arguments, AnythingElseIsRefused) {
  struct Case {
    std::vector<const char*> args;
    // The reason without the closing hint, which the comparison below appends.
    std::string why;
  } cases[] = {
      {{"--x"}, "unknown option '--x'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-hV"}, "unknown option '-hV'"},
      {{"--help=all"}, "unknown option '--help=all'"},
      {{"file.txt"}, "unexpected argument 'file.txt'"},
      {{"-"}, "unexpected argument '-'"},
      {{""}, "unexpected argument ''"},
      {{"--help", "extra"}, "unexpected argument 'extra'"},
      {{"--version", "--help"}, "unexpected argument '--help'"},
      {{"--", "-x"}, "unexpected argument '-x'"},
      {{"a", "b"}, "unexpected argument 'a'"},
      {{"\x1b]0;x\x07"}, "unexpected argument '\x1b]0;x\x07'"},
      {{"--batch", "--format", "xml"}, "unknown format 'xml', csv or json"},
      {{"--batch", "--plot"}, "option '--plot' needs a value"},
      {{"--batch", "--plot="}, "option '--plot' needs a file name"},
      {{"--batch", "-\x9b"}, "unknown option '-\x9b'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.action, Action::kRefusal);
    // Control bytes are expected back raw: the ESC and BEL of the title sequence stand unescaped
    // between the quotes.
    EXPECT_EQ(line.text, c.why + " (see quelb --help)");
  }
}

}  // namespace
}  // namespace calc
