// The whole program run through pipes: exact bytes on standard output and the exit status.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/report_check.h"
#include "tests/support/worked_example.h"

namespace {

using quelb_test::kChannel;
using quelb_test::kProfile;
using quelb_test::kQuestion;
using quelb_test::kReport;
using quelb_test::kTitle;
using quelb_test::Outcome;
using quelb_test::report_follows;
using quelb_test::report_pattern;
using quelb_test::worked_example;

// The environment defaults to empty, so a test passes only the variables it depends on, such as
// NO87 or QUELB_PRINTER.
Outcome run_quelb(const std::string& input, const std::map<std::string, std::string>& env = {}) {
  quelb_test::RunOptions options;
  options.env = env;
  return quelb_test::run_quelb(input, options);
}

TEST(PipeRun, TheWorkedExampleWithEveryLineEndConvention) {
  // The expected screen is the same for all three ends. With "\r\n" the pair has to count as one
  // end: taken as two, it would slip an empty answer in after each real one.
  for (const std::string end : {"\r", "\n", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const Outcome run = run_quelb(worked_example("N", end));
    EXPECT_EQ(run.out, kTitle + kChannel + kProfile + kReport + kQuestion + "N\r\n");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(PipeRun, RefusedAnswersShowTheirMessagesAndThePromptAgain) {
  // Three answers are refused, each with its own message, and N is asked again. The final 3 is
  // accepted, so H is asked next, and there the input runs out: status 62.
  const Outcome run = run_quelb("3,\r1E39\r40000%\r3\r");
  const std::string expected = kTitle +
                               "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE\r\n"
                               "N=? 3,\r\n\r\nRedo from start\r\n"
                               "N=? 1E39\r\n\r\nOverflow\r\nRedo from start\r\n"
                               "N=? 40000%\r\n\r\nType mismatch\r\nRedo from start\r\n"
                               "N=? 3\r\n"
                               "ENTRE COM A ALTURA DE AGUA NO CANAL H EM (m)\r\n"
                               "H=? ";
  // Fatal on a mismatch, since the substr below would throw on an output shorter than the expected
  // start.
  ASSERT_TRUE(run.out.starts_with(expected)) << run.out;
  // regex_match has to cover the whole remainder, so nothing may stand between the H prompt and
  // the report, or after the report.
  EXPECT_TRUE(std::regex_match(run.out.substr(expected.size()),
                               std::regex(report_pattern("Input past end of file"))))
      << run.out;
  EXPECT_EQ(run.status, 62);
}

// Where a run stops matters as much as its message. The first three cases get through all their
// points, and 3.5 asks for three of them, ending at Y( 3 ). The huge velocity ends right after Y(
// 1 ), before Y( 2 ) is asked.
TEST(PipeRun, FaultyProfilesEndWithTheirReport) {
  struct Case {
    const char* what;
    std::string input;
    std::string shown_last;  // the last line before the report
    const char* message;
    int status;
  } cases[] = {
      {"zero depth", "2\r0\r2\r1\r1\r1\r0\r1\r", "Y( 2 )=? 1\r\n", "Division by zero", 11},
      {"one point", "1\r1\r2\r1\r1\r0\r", "Y( 1 )=? 0\r\n", "Overflow", 6},
      {"N = 3.5", "3.5\r1\r2\r1\r1\r1.5\r2\r0\r.5\r1\r", "Y( 3 )=? 1\r\n", "Overflow", 6},
      {"huge velocity", "2\r1\r1\r0\r1e20\r1\r0\r", "Y( 1 )=? 0\r\n", "Overflow", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = run_quelb(c.input);
    EXPECT_TRUE(report_follows(run.out, c.shown_last, c.message));
    EXPECT_EQ(run.status, c.status);
  }
}

// Four answers come before the velocities, then twenty for V( 1 ) to V( 20 ). Nothing is left for
// V( 21 ), yet the run ends with 9 and not with 62: the subscript fails before any input is read,
// which is why the shown text stops at "=" without a question mark.
TEST(PipeRun, APointBeyondTheArraysEndsBeforeItsValueIsAsked) {
  std::string input = "21\r1\r1\r0\r";
  for (int k = 0; k < 20; ++k)
    input += "1\r";
  const Outcome run = run_quelb(input);
  EXPECT_TRUE(report_follows(run.out, "V( 20 )=? 1\r\nV( 21 )=", "Subscript out of range"));
  EXPECT_EQ(run.status, 9);
}

// No line end follows the 12, and the expected screen shows none of it: the break comes straight
// after the prompt. Status 130 is the shell's 128 plus 2, the number of SIGINT.
TEST(PipeRun, TheBreakByteEndsWithBreakAfterTheTypedText) {
  const Outcome run = run_quelb("12\x03");
  EXPECT_EQ(run.out,
            kTitle + "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE\r\nN=? *Break*");
  EXPECT_EQ(run.status, 130);
}

TEST(PipeRun, TheSameFaultIsReportedAtTheSamePlaceOnEveryRun) {
  const Outcome first = run_quelb("");
  const Outcome second = run_quelb("");
  EXPECT_EQ(first.status, 62);
  EXPECT_EQ(first.out, second.out);
}

// Just the two leading blanks go; the one between the words stays.
TEST(PipeRun, No87IsEchoedFirstWithoutLeadingBlanks) {
  const Outcome run = run_quelb("", {{"NO87", "  no coprocessor"}});
  EXPECT_TRUE(run.out.starts_with("no coprocessor\r\n" + kTitle)) << run.out;
}

TEST(PipeRun, AnswersThatDeclineThePrintedCopyNeverOpenThePrinter) {
  for (const std::string answer : {"N", "  N  ", "\"N\""}) {
    SCOPED_TRACE(answer);
    const Outcome run = run_quelb(worked_example(answer));
    EXPECT_EQ(run.status, 0) << run.out;
  }
}

// The answers n, empty and NAO reach the printer just as S does, unlike the N of the test above.
// /dev/full can be opened but refuses the write, hence 27; the missing path, the regular file and
// the directory give 68.
TEST(PipeRun, PrinterFaultsFollowTheCompleteScreenBlock) {
  char dir_template[] = "/tmp/quelb-printer-XXXXXX";
  // mkdtemp replaces the X's in place, so the template has to be a writable array and not a string
  // literal.
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string regular = dir + "/file";
  // Creates the empty file and lets go of it at once. It is writable, so its case shows that a
  // regular file is refused for its kind, not its permissions.
  close(open(regular.c_str(), O_CREAT | O_WRONLY, 0644));
  struct Case {
    const char* answer;
    std::string device;
    const char* message;
    int status;
  } cases[] = {
      {"S", "/dev/full", "Out of paper", 27},
      {"n", dir + "/missing", "Device unavailable", 68},
      {"", regular, "Device unavailable", 68},
      {"NAO", dir, "Device unavailable", 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    const Outcome run = run_quelb(worked_example(c.answer), {{"QUELB_PRINTER", c.device}});
    EXPECT_TRUE(report_follows(run.out, kReport + kQuestion + c.answer + "\r\n", c.message));
    EXPECT_EQ(run.status, c.status);
  }
  // The file goes first, because rmdir removes only an empty directory.
  unlink(regular.c_str());
  rmdir(dir.c_str());
}

TEST(PipeRun, ThePrintedCopyIsTheThreeLinesWithCrLf) {
  char dir_template[] = "/tmp/quelb-fifo-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string fifo = std::string(dir_template) + "/lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string printed;
  // A spooler reading the FIFO; opened read-write so that it is there before the program
  // opens its end, and read until the program's end has gone.
  const int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // Nothing drains the FIFO during the run; the copy waits in the pipe's buffer, so it has to fit
  // there.
  const Outcome run = run_quelb(worked_example("S"), {{"QUELB_PRINTER", fifo}});
  char buf[512];
  // This descriptor is also a writing end, so read never reports an end of file. O_NONBLOCK makes
  // the emptied FIFO return -1, which ends the loop; without it the test would hang here.
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;)
    printed.append(buf, n);
  close(reader);
  unlink(fifo.c_str());
  rmdir(dir_template);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, kTitle + kChannel + kProfile + kReport + kQuestion + "S\r\n");
  EXPECT_EQ(printed, quelb_test::kCopy);
}

}  // namespace
