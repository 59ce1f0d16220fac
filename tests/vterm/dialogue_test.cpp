// The real program on an 80x25 pseudo-terminal with TERM=xterm-256color, its bytes replayed
// through libvterm: the dialogue typed as a user types it, with edits, an error report and the
// print question. The screen libvterm shows is the redirected-output transcript as far as it
// has come, its last 24 lines in rows 1-24, with the cursor after the last of them.

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/pty_program.h"
#include "tests/support/report_check.h"
#include "tests/support/worked_example.h"

namespace {

using quelb_test::PtyProgram;
using quelb_test::VtermCursor;

constexpr int kOutputRows = 24;

// The rows 1-24 that show `transcript` (CR LF line ends, the last line unended), without the
// blanks that end them, and the cursor after its last character.
struct Shown {
  std::vector<std::string> rows;
  int cursor_row = 1;
  int cursor_col = 1;
};

Shown shown(const std::string& transcript) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = transcript.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(transcript.substr(from, end - from));
  lines.push_back(transcript.substr(from));
  Shown s;
  const std::size_t first = lines.size() > kOutputRows ? lines.size() - kOutputRows : 0;
  for (std::size_t k = first; k < lines.size(); ++k) {
    std::string row = lines[k];
    row.erase(row.find_last_not_of(' ') + 1);
    s.rows.push_back(row);
  }
  s.rows.resize(kOutputRows);
  s.cursor_row = static_cast<int>(lines.size() - first);
  s.cursor_col = static_cast<int>(lines.back().size()) + 1;
  return s;
}

// Stands in a transcript for the row of an error report, whose place may be any.
constexpr std::string_view kReportRow = "<report>";

// Waits until libvterm's rows 1-24 and cursor are what the transcript so far shows, and row 25
// (the function-key row, off) is blank. A kReportRow line is the report of `message`.
bool expect_transcript(PtyProgram& run, const std::string& transcript,
                       const std::string& message = "") {
  const Shown want = shown(transcript);
  const std::regex report(quelb_test::report_line_pattern(message));
  const auto row_ok = [&](int r) {
    const std::string got = run.screen().trimmed_row(r);
    return want.rows[r - 1] == kReportRow ? std::regex_match(got, report) : got == want.rows[r - 1];
  };
  const bool ok = run.wait_until("the screen of the transcript so far", [&] {
    for (int r = 1; r <= kOutputRows; ++r)
      if (!row_ok(r)) return false;
    const VtermCursor c = run.screen().cursor();
    return run.screen().trimmed_row(25).empty() && c.visible && c.row == want.cursor_row &&
           c.col == want.cursor_col;
  });
  if (!ok) {
    std::string expected;
    for (const std::string& row : want.rows)
      expected += "  |" + row + "\n";
    ADD_FAILURE() << "expected, with the cursor at row " << want.cursor_row << " column "
                  << want.cursor_col << ":\n"
                  << expected;
  }
  return ok;
}

// What the transcript holds after the answers of the worked example up to answer `count`, with
// the prompt of the next question.
std::string transcript_after(std::size_t count) {
  const std::string all = quelb_test::worked_example_transcript("");
  std::size_t at = 0;
  for (std::size_t k = 0; k <= count; ++k)
    at = all.find("? ", at) + 2;
  return all.substr(0, at);
}

TEST(VtermDialogue, EachAnswerOfTheWorkedExampleLeavesTheTranscriptOnTheScreen) {
  PtyProgram run;
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(expect_transcript(run, transcript_after(0)));
  std::size_t count = 0;
  for (std::string_view answer : quelb_test::kExampleAnswers) {
    SCOPED_TRACE(testing::Message() << "after answer " << count + 1);
    run.type(std::string(answer) + "\r");
    ASSERT_TRUE(expect_transcript(run, transcript_after(++count)));
  }
  EXPECT_EQ(run.screen().cursor().shape, VtermCursor::Shape::kUnderline);  // overwrite mode
  run.type("N\r");
  EXPECT_EQ(run.wait_exit(), 0);
  // Handed back with the answer on its row and the cursor shown below it.
  expect_transcript(run, quelb_test::worked_example_transcript("N"));
}

TEST(VtermDialogue, TheWorkedExampleTypedAheadEndsOnTheSameScreen) {
  PtyProgram run;
  ASSERT_TRUE(run.started());
  // Typed once the program has the terminal: before that, the terminal's own line discipline
  // would have turned each CR into a LF.
  expect_transcript(run, transcript_after(0));
  std::string typed;
  for (std::string_view answer : quelb_test::kExampleAnswers)
    typed += std::string(answer) + "\r";
  run.type(typed);
  expect_transcript(run, transcript_after(std::size(quelb_test::kExampleAnswers)));
  run.type("N\r");
  EXPECT_EQ(run.wait_exit(), 0);
}

// The keys as xterm sends them once the program has put the cursor keys and the keypad into
// application mode (its entry's smkx).
constexpr std::string_view kBackspace = "\x7f", kTab = "\t", kEsc = "\x1b", kCtrlT = "\x14";
constexpr std::string_view kHome = "\x1bOH", kEnd = "\x1bOF", kInsert = "\x1b[2~",
                           kDelete = "\x1b[3~", kLeft = "\x1bOD", kCtrlLeft = "\x1b[1;5D",
                           kCtrlRight = "\x1b[1;5C", kCtrlEnd = "\x1b[1;5F";

std::string keys(std::initializer_list<std::string_view> parts) {
  std::string bytes;
  for (std::string_view p : parts)
    bytes += p;
  return bytes;
}

// Each answer typed with edits that leave the worked example's value; where an edit is looked
// at, the row before it is awaited first, so that the check cannot pass on an earlier state.
TEST(VtermDialogue, EditedAnswersShowTheirEditsAndLeaveTheWorkedExample) {
  PtyProgram run;
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_row(8, "N=?"));
  run.type("34");
  ASSERT_TRUE(run.wait_row(8, "N=? 34"));
  run.type(kBackspace);
  ASSERT_TRUE(run.wait_row(8, "N=? 3"));
  EXPECT_EQ(run.screen().cursor().col, 6);
  run.type("\r");
  ASSERT_TRUE(run.wait_row(10, "H=?"));
  run.type(keys({"x1", kHome, kDelete, "\r"}));  // Delete under the cursor
  ASSERT_TRUE(run.wait_row(12, "B=?"));
  run.type("9");
  ASSERT_TRUE(run.wait_row(12, "B=? 9"));
  run.type(kEsc);  // a lone Esc, told from a sequence by the pause after it, erases the line
  ASSERT_TRUE(run.wait_row(12, "B=?"));
  run.type(keys({"2\r", "1", kTab, "\r", "1\r"}));  // B = 2, Z = 1 and blanks, V(1) = 1
  ASSERT_TRUE(run.wait_row(17, "V( 2 )=?"));
  run.type(keys({"15", kLeft, kInsert, "."}));
  ASSERT_TRUE(run.wait_row(17, "V( 2 )=? 1.5"));
  EXPECT_EQ(run.screen().cursor().col, 12);
  EXPECT_EQ(run.screen().cursor().shape, VtermCursor::Shape::kBlock);  // insert mode
  run.type(keys({"\r", "2\r", "0\r", "5", kHome, kInsert, ".", kEnd, "\r"}));
  ASSERT_TRUE(run.wait_row(22, "Y( 3 )=?"));
  EXPECT_EQ(run.screen().cursor().shape, VtermCursor::Shape::kUnderline);  // a new line overwrites
  run.type("1 x");
  ASSERT_TRUE(run.wait_row(22, "Y( 3 )=? 1 x"));
  run.type(keys({kCtrlLeft, kCtrlEnd}));  // to the word, then erase to the end
  ASSERT_TRUE(run.wait_row(22, "Y( 3 )=? 1"));
  run.type(keys({kCtrlRight, "\r"}));
  ASSERT_TRUE(expect_transcript(run, transcript_after(std::size(quelb_test::kExampleAnswers))));

  // Ctrl+T shows the function-key row in row 25 and takes it away again.
  run.type(kCtrlT);
  EXPECT_TRUE(run.wait_row(
      25, "1       2       3       4       5       6       7       8       9       10"));
  run.type(kCtrlT);
  EXPECT_TRUE(run.wait_row(25, ""));
  run.type("N\r");
  EXPECT_EQ(run.wait_exit(), 0);
}

// A terminal that never answers the queries of the start (a dumb emulator, a serial link) is
// waited for once, for about a second: after that a lone Esc erases the line after its short
// pause, and a key typed a moment later is a key of its own, not Alt with that key.
TEST(VtermDialogue, OnATerminalThatNeverAnswersEscActsAtOnce) {
  quelb_test::PtyOptions options;
  options.answer_queries = false;
  PtyProgram run(options);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_until("the queries",
                             [&] { return run.take_answers().find('c') != std::string::npos; }));
  run.run_for(std::chrono::milliseconds(1500));  // past the wait for the answers
  ASSERT_TRUE(run.wait_row(8, "N=?"));
  run.type("123");
  ASSERT_TRUE(run.wait_row(8, "N=? 123"));
  run.type(kEsc);
  run.run_for(std::chrono::milliseconds(100));
  run.type("4");
  ASSERT_TRUE(run.wait_row(8, "N=? 4"));
  run.type(std::string(kBackspace) + quelb_test::worked_example("N"));
  EXPECT_EQ(run.wait_exit(), 0);
}

// Strings the terminal sends unasked (DCS, OSC, APC, PM, SOS, of any length), each before one
// of the worked example's answers, are no keys: each answer is taken as typed, no bell rings,
// and one that never ends is given up a second after its last byte, the answer typed then being
// taken whole.
TEST(VtermDialogue, StringsTheTerminalSendsUnaskedAreNoKeys) {
  PtyProgram run;
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(expect_transcript(run, transcript_after(0)));
  // Longer than a read, short enough for what the pseudo-terminal takes ahead of its reader
  // (about 12 KB): the megabyte is the key decoder's test.
  const std::string long_string = "\x1bP" + std::string(6000, 'x') + "\x1b\\";
  const std::string_view before[] = {"\x1bPxxxxxxxxxx\x1b\\",
                                     "\x1bP\x1b\\",
                                     "\x1b]11;rgb:0000/0000/0000\x07",
                                     "\x1b_Gi=1;OK\x1b\\",
                                     "\x1b^private\x1b\\",
                                     "\x1bXstart of string\x1b\\",
                                     long_string,
                                     "\x1bPnever ended",
                                     "\x1b]0;never ended either",
                                     "\x1bP1$r0m\x1b\\"};
  std::size_t count = 0;
  for (std::string_view answer : quelb_test::kExampleAnswers) {
    const std::string_view unasked = before[count];
    SCOPED_TRACE(testing::Message() << "answer " << count + 1 << " after "
                                    << testing::PrintToString(std::string(unasked.substr(0, 20))));
    if (unasked.find_last_of("\x07\\") != unasked.size() - 1) {
      run.type(unasked);
      run.run_for(std::chrono::milliseconds(1500));  // past the wait for the string's end
      run.type(std::string(answer) + "\r");
    } else {
      run.type(std::string(unasked) + std::string(answer) + "\r");
    }
    ASSERT_TRUE(expect_transcript(run, transcript_after(++count)));
  }
  run.type("N\r");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.screen().bells(), 0);
}

// After the answered line (`answered` ends with the answer): an empty row, the report, an empty
// row and the request for a key, with the cursor behind it once the pause after the report is
// over. The key then ends the run with the error's number.
void expect_report_then_key(PtyProgram& run, const std::string& answered,
                            const std::string& message, int status) {
  const std::string shown_then =
      answered + "\r\n\r\n" + std::string(kReportRow) + "\r\n\r\nHit any key to return to system";
  ASSERT_TRUE(expect_transcript(run, shown_then, message));
  ASSERT_TRUE(run.wait_key_wait());
  run.type("y");
  EXPECT_EQ(run.wait_exit(), status);
}

TEST(VtermDialogue, AnErrorIsReportedOnTheScreenAndWaitsForAKey) {
  PtyProgram run;
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_row(8, "N=?"));
  // One point: VM = 0, and ALFA divides zero by zero.
  run.type("1\r1\r2\r1\r1\r0\r");
  const std::string transcript =
      quelb_test::kTitle +
      "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE\r\n"
      "N=? 1\r\n"
      "ENTRE COM A ALTURA DE AGUA NO CANAL H EM (m)\r\n"
      "H=? 1\r\n"
      "ENTRE COM O VALOR DA LARGURA DE FUNDO DO CANAL B EM (m)\r\n"
      "B=? 2\r\n"
      "ENTRE COM O VALOR DA INCLINACAO DO TALUDE Z (HORIZONTAL), 1V:ZH\r\n"
      "Z=? 1\r\n"
      "ENTRE COM OS VALORES DAS VELOCIDADES V EM (m/s)\r\n"
      "V( 1 )=? 1\r\n"
      "ENTRE COM OS VALORES CORRESPONDENTES DAS ALTURAS Y EM (m)\r\n"
      "Y( 1 )=? 0";
  expect_report_then_key(run, transcript, "Overflow", 6);
}

// The print question answered S with no printer there: the answer stays on its row and the
// report follows it.
TEST(VtermDialogue, ThePrintQuestionAnsweredWithNoPrinterReportsDeviceUnavailable) {
  PtyProgram run;
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_row(8, "N=?"));
  std::string typed;
  for (std::string_view answer : quelb_test::kExampleAnswers)
    typed += std::string(answer) + "\r";
  run.type(typed);
  ASSERT_TRUE(expect_transcript(run, transcript_after(std::size(quelb_test::kExampleAnswers))));
  run.type("S\r");
  const std::string answered = quelb_test::worked_example_transcript("S");
  expect_report_then_key(run, answered.substr(0, answered.size() - 2), "Device unavailable", 68);
}

// The print question answered S with a printer on a pseudo-terminal: the copy is the result
// block with CR LF, and the screen is the whole transcript.
TEST(VtermDialogue, ThePrintQuestionAnsweredYesPrintsTheCopy) {
  int printer_master = -1;
  int printer_slave = -1;
  ASSERT_EQ(openpty(&printer_master, &printer_slave, nullptr, nullptr, nullptr), 0);
  quelb_test::PtyOptions options;
  options.env["QUELB_PRINTER"] = ttyname(printer_slave);
  PtyProgram run(options);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_row(8, "N=?"));
  run.type(quelb_test::worked_example("S"));
  EXPECT_EQ(run.wait_exit(), 0);
  expect_transcript(run, quelb_test::worked_example_transcript("S"));
  std::string printed;
  char buf[256];
  for (pollfd p{printer_master, POLLIN, 0}; poll(&p, 1, 0) > 0;) {
    const ssize_t n = read(printer_master, buf, sizeof buf);
    if (n <= 0) break;
    printed.append(buf, static_cast<std::size_t>(n));
  }
  close(printer_slave);
  close(printer_master);
  EXPECT_EQ(printed, quelb_test::kCopy);
}

}  // namespace
