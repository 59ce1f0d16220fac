#pragma once
// Runs the built program on a pseudo-terminal of its own, as a user's terminal would: the test
// types bytes on the master side and reads what the program draws. Everything the program writes
// is kept and replayed through a VtermScreen of the same size, whose answers to queries go back
// to the program as a terminal's would.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tests/support/vterm_screen.h"

namespace quelb_test {

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  // The whole environment of the program besides PATH and HOME: the tests never pass their own
  // on. TERM is always set here; QUELB_PRINTER names a missing path unless set otherwise.
  std::map<std::string, std::string> env = {
      {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"QUELB_PRINTER", "/nonexistent/printer"}};
  // The terminal's answers to the program's queries are typed back as they come; when false
  // they are held for take_answers().
  bool answer_queries = true;
  // The terminal speaks the kitty keyboard protocol: it answers the protocol's query too.
  bool kitty = false;
};

class PtyProgram {
 public:
  explicit PtyProgram(const PtyOptions& options = {});
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  void type(std::string_view bytes);

  // Reads what the program writes into the screen until `done` holds. Gives up after a limit
  // no healthy run comes near, with a test failure that names `what` and shows the screen.
  bool wait_until(const std::string& what, const std::function<bool()>& done);
  // Waits until row `row` reads `text` (trailing blanks aside).
  bool wait_row(int row, std::string_view text);
  // Waits until the program sleeps in its key read with no time limit: every key typed so far
  // has been taken, a held Esc has had its pause, and what it drew has been written (seen as
  // quelb_test::waits_for_key sees it, the same on every CPU).
  bool wait_key_wait();
  // Reads to the end of the program's output and returns its exit status (128 + the signal
  // that ended it); -1 when it had to be killed.
  int wait_exit();

  // Reads what the program writes, answering as the options say, for `duration`.
  void run_for(std::chrono::microseconds duration);
  // The answers held back (answer_queries false) since the last call.
  std::string take_answers();
  // The terminal's modes as the program sees them now, and as they were before it started.
  termios modes() const;
  const termios& found_modes() const { return found_; }
  // Bytes typed on the terminal that nobody has read (the pty's input queue).
  int input_queued() const;

  const VtermScreen& screen() const { return screen_; }
  // Every byte the program has written so far.
  const std::string& written() const { return written_; }

 private:
  // Reads what is there within `timeout_ms`; false once the program's side has closed.
  bool pump(int timeout_ms);

  int master_ = -1;
  int open_terminal_side() const;

  termios found_{};
  bool answer_queries_;
  bool kitty_;
  bool kitty_answered_ = false;
  std::string held_answers_;
  pid_t pid_ = -1;
  bool closed_ = false;
  VtermScreen screen_;
  std::string written_;
};

}  // namespace quelb_test
