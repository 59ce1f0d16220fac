// The whole program on a terminal that cannot move its cursor (TERM=dumb or none, an entry
// without cursor addressing, a hardcopy or generic one), typed line by line on a pseudo-terminal:
// the terminal echoes the answers, the program writes the redirected form, and not one escape
// sequence is sent.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminfo/terminal_capabilities.h"
#include "tests/support/child_process.h"
#include "tests/support/program_run.h"

namespace {

struct PtyRun {
  std::string out;  // everything the terminal was sent, echoes included
  int status = -1;
  termios before{};
  termios after{};
};

// Starts the program on a fresh pseudo-terminal as its controlling terminal, with TERM as given
// (unset when null). Each step's bytes are typed once the output since the step before ends in
// the step's first text. The last step is typed again every second while the program runs:
// a key typed during the final key wait's pause is discarded by it.
PtyRun run_on_pty(const char* term, const std::vector<std::pair<std::string, std::string>>& steps,
                  bool found_raw = false) {
  PtyRun run;
  int master = -1;
  int slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return run;
  if (found_raw) {
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  tcgetattr(slave, &run.before);
  quelb_test::ChildSpec child;
  child.argv = quelb_test::program_command();  // through the emulator for another CPU
  child.in = child.out = child.err = slave;
  child.terminal = slave;
  child.env = {{"LANG", "C.UTF-8"}, {"QUELB_PRINTER", "/nonexistent/printer"}};
  child.unset = {"LC_ALL", "NO87"};
  if (term != nullptr) {
    child.env["TERM"] = term;
  } else {
    child.unset.push_back("TERM");
  }
  const pid_t pid = quelb_test::start_child(child);
  // A run that outlives this has hung; no healthy run comes near it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::size_t step = 0;
  std::size_t since = 0;  // where the output after the last typed line starts
  auto last_typed = std::chrono::steady_clock::now();
  int status = 0;
  bool exited = false;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) run.out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (exited) break;  // and nothing more came
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    if (step < steps.size() && run.out.size() > since &&
        run.out.substr(since).ends_with(steps[step].first)) {
      const std::string& line = steps[step].second;
      [[maybe_unused]] const ssize_t n = write(master, line.data(), line.size());
      since = run.out.size();
      last_typed = now;
      ++step;
    } else if (step == steps.size() && !steps.empty() &&
               now - last_typed > std::chrono::seconds(1)) {
      const std::string& line = steps.back().second;
      [[maybe_unused]] const ssize_t n = write(master, line.data(), line.size());
      last_typed = now;
    }
  }
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  run.status = quelb_test::exit_code(status);
  tcgetattr(slave, &run.after);
  close(master);
  close(slave);
  return run;
}

void expect_same_modes(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  EXPECT_EQ(0, std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc));
}

// The worked example with one refused answer.
const std::vector<std::string> kAnswers = {"abc", "3", "1", "2 ", "1", "1",
                                           "1.5", "2", "0", ".5", "1", "N"};

TEST(LineMode, TheTerminalShowsTheRedirectedTranscriptWithEachAnswerOnce) {
  std::string piped_input;
  std::vector<std::pair<std::string, std::string>> steps;
  for (const std::string& a : kAnswers) {
    piped_input += a + "\r";
    steps.emplace_back("? ", a + "\r");
  }
  const quelb_test::Outcome piped = quelb_test::run_quelb(piped_input);
  ASSERT_TRUE(piped.exited);
  ASSERT_NE(piped.out.find("Redo from start"), std::string::npos);

  struct Case {
    const char* term;
    bool found_raw;
  } cases[] = {{"dumb", false},
               {nullptr, false},
               {"", false},
               {"dumb", true},
               // Entries without cursor moves, and hardcopy and generic ones (the library
               // refuses those), where the database has them.
               {"glasstty", false},
               {"dumb-emacs-ansi", false},
               {"lpr", false},
               {"printer", false},
               {"tty33", false},
               {"unknown", false}};
  for (const Case& c : cases) {
    if (c.term != nullptr && *c.term != '\0' && std::string_view(c.term) != "dumb" &&
        !platform::capabilities_for(c.term).has_entry)
      continue;
    SCOPED_TRACE(testing::Message()
                 << "TERM=" << (c.term ? c.term : "(unset)") << (c.found_raw ? ", found raw" : ""));
    const PtyRun run = run_on_pty(c.term, steps, c.found_raw);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    // The answers are the terminal's echo, each once, with the echo's own line end.
    EXPECT_EQ(run.out, piped.out);
    expect_same_modes(run.before, run.after);
  }
}

TEST(LineMode, CtrlCBreaksOffAndTheFinalWaitTakesOneKey) {
  const PtyRun run = run_on_pty("dumb", {{"? ", "3\r"},
                                         {"? ", "\x1b[A12"},
                                         {"12", "\x03"},
                                         {"Hit any key to return to system", "k"}});
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  // The terminal echoes an arrow key's sequence as ^[[A and Ctrl+C as ^C; "*Break*" follows it at
  // once. The wait takes one key, with no line end typed and no echo of its own (a key typed
  // during the pause before it is the terminal's echo, and is discarded), and ends with a line
  // end.
  const std::string wait = "H=? ^[[A12^C*Break*\r\nHit any key to return to system";
  const std::size_t at = run.out.find(wait);
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string after = run.out.substr(at + wait.size());
  EXPECT_TRUE(after.ends_with("\r\n")) << run.out;
  EXPECT_EQ(after.find_first_not_of('k'), after.size() - 2) << run.out;
  expect_same_modes(run.before, run.after);
}

}  // namespace
