/*
 * Checks the three outcomes of reading a command line: run the program, answer on standard output
 * with status 0, or refuse on standard error with status 2. Each test passes a list of arguments
 * through parse and inspects the fields of the returned CommandLine. Error messages are compared
 * whole, so a change of wording fails here too.
 */
#include "calc/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calc {
namespace {

// The list starts at the first argument after the program's name, so an empty one means a bare
// call.
CommandLine parse(std::vector<const char*> args) {
  return parse_arguments(args);
}

TEST(Arguments, NoneRunsTheProgram) {
  const CommandLine line = parse({});
  EXPECT_TRUE(line.run);
  EXPECT_EQ(line.out, "");
  EXPECT_EQ(line.err, "");
  EXPECT_TRUE(parse({"--"}).run);  // the end of the options, with nothing after it
}

TEST(Arguments, HelpAndVersionAnswerOnStandardOutput) {
  for (const char* arg : {"-h", "--help", "-V", "--version"}) {
    SCOPED_TRACE(arg);
    const CommandLine line = parse({arg});
    EXPECT_FALSE(line.run);
    EXPECT_EQ(line.status, 0);
    EXPECT_EQ(line.err, "");
    // Stops here on an empty text, since back() on an empty string is undefined.
    ASSERT_FALSE(line.out.empty());
    EXPECT_EQ(line.out.back(), '\n');
  }
  const std::string help = parse({"--help"}).out;
  EXPECT_TRUE(help.starts_with("Usage: quelb"));
  for (const char* named : {"QUELB_PRINTER", "NO87", "TERM", "Exit status", "130", "141"})
    EXPECT_NE(help.find(named), std::string::npos) << named;
  EXPECT_EQ(parse({"-h"}).out, help);
  // Every line fits an 80-column terminal without wrapping.
  for (std::size_t begin = 0, end; begin < help.size(); begin = end + 1) {
    // The final newline checked above lets each search succeed; with npos, end + 1 would wrap to 0
    // and the loop would start over.
    end = help.find('\n', begin);
    // The newline is not counted, so the longest line that passes has 79 characters.
    EXPECT_LT(end - begin, 80u) << help.substr(begin, end - begin);
  }
  EXPECT_EQ(parse({"--version"}).out, std::string("quelb ") + QUELB_VERSION + "\n");
  EXPECT_EQ(parse({"-V"}).out, parse({"--version"}).out);
}

TEST(Arguments, AnythingElseIsOneLineOnStandardErrorWithStatus2) {
  // Options match only whole, so -hV is not split. A second argument turns even --help into an
  // error, and of two stray arguments the first is named.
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
    EXPECT_FALSE(line.run);
    EXPECT_EQ(line.status, 2);
    EXPECT_EQ(line.out, "");
    EXPECT_EQ(line.err, c.err);
  }
}

}  // namespace
}  // namespace calc
