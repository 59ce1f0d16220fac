/*
 * Runs the program on a pseudo-terminal and feeds what it writes to an emulated screen. Output
 * advances only while the test is inside a call that pumps: bytes read from the master are kept,
 * drawn on the screen, and the screen's replies are typed back or held. The waiting calls repeat
 * that pump around a condition, so the program's drawing and its queries are served while the test
 * waits. Once the program's side is seen closed, pumping does nothing more, but its exit status
 * can still be collected.
 */
#include "tests/support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_run.h"

namespace quelb_test {

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

}  // namespace

PtyProgram::PtyProgram(const PtyOptions& options)
    : answer_queries_(options.answer_queries),
      kitty_(options.kitty),
      screen_(options.rows, options.cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  int slave = -1;
  // On failure pid_ stays -1, so started() is false and the destructor has no child to kill.
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return;
  }
  // The modes the program will find, read before it can change them.
  tcgetattr(slave, &found_);
  // Keeps the master out of programs started later: a copy held there would keep the terminal
  // alive after this object closes its own.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  ChildSpec child;
  child.argv = program_command();
  child.clear_env = true;
  child.env = {{"PATH", "/usr/bin:/bin"}, {"HOME", "/nonexistent"}};
  // Applied after the defaults, so an entry for PATH or HOME in the options replaces the one
  // above.
  for (const auto& [name, value] : options.env)
    child.env[name] = value;
  child.in = child.out = child.err = child.terminal = slave;
  pid_ = start_child(child);
  // Only the program holds the terminal's side open: its end closes it.
  close(slave);
  if (pid_ < 0) {
    ADD_FAILURE() << "the program could not be started";
    return;
  }
  // Lets pump(0) drain until nothing is left without blocking in read().
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
  // The check matters: kill() with -1 would signal every process the test may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProgram::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) {
      ADD_FAILURE() << "typing on the terminal failed";
      return;
    }
    // A write may take only part of the bytes; the rest goes in the next round.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// False also means that nothing came in time, so callers look at closed_ to tell a quiet program
// from an ended one.
bool PtyProgram::pump(int timeout_ms) {
  if (closed_) return false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[4096];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) {
    // EIO once the program's side has closed.
    closed_ = n == 0 || errno != EAGAIN;
    return false;
  }
  written_.append(buf, static_cast<std::size_t>(n));
  screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
  std::string replies = screen_.take_replies();
  // Searches all output so far, not just this read, so a query split over two reads is still
  // found; the flag keeps it to one answer.
  if (kitty_ && !kitty_answered_ && written_.find("\x1b[?u") != std::string::npos) {
    // Asked first, so answered first.
    kitty_answered_ = true;
    replies.insert(0, "\x1b[?0u");
  }
  if (!answer_queries_) {
    held_answers_ += replies;
  } else if (!replies.empty()) {
    type(replies);
  }
  return true;
}

void PtyProgram::run_for(std::chrono::microseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // Whole milliseconds are compared: for 1500 microseconds the first poll waits at most 1 ms,
    // then polls of 0 ms follow until a full millisecond past the end.
    if (left.count() < 0) return;
    if (!pump(static_cast<int>(left.count())) && closed_) return;
  }
}

std::string PtyProgram::take_answers() {
  while (pump(0)) {
  }
  return std::exchange(held_answers_, std::string());
}

// The terminal's own side, opened again by the test to look at it.
int PtyProgram::open_terminal_side() const {
  const char* name = ptsname(master_);
  return name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
}

termios PtyProgram::modes() const {
  termios now{};
  const int fd = open_terminal_side();
  if (fd < 0 || tcgetattr(fd, &now) != 0) ADD_FAILURE() << "the terminal's modes cannot be read";
  if (fd >= 0) close(fd);
  return now;
}

int PtyProgram::input_queued() const {
  const int fd = open_terminal_side();
  if (fd < 0) return -1;
  // In canonical mode only whole lines count: the count is taken with the line modes off.
  termios counting{};
  tcgetattr(fd, &counting);
  counting.c_lflag &= ~ICANON;
  tcsetattr(fd, TCSANOW, &counting);
  int queued = 0;
  if (ioctl(fd, FIONREAD, &queued) != 0) queued = -1;
  close(fd);
  return queued;
}

bool PtyProgram::wait_until(const std::string& what, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    // Whatever has arrived is read before the condition is looked at.
    while (pump(0)) {
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) break;
    // With the side closed pump() returns at once, so a sleep keeps this from spinning while
    // wait_exit() still waits for the process.
    if (closed_) {
      usleep(5000);
    } else {
      pump(20);
    }
  }
  ADD_FAILURE() << "timed out waiting for " << what << "\n" << screen_.dump();
  return false;
}

bool PtyProgram::wait_row(int row, std::string_view text) {
  return wait_until("row " + std::to_string(row) + " to read [" + std::string(text) + "]",
                    [&] { return screen_.trimmed_row(row) == text; });
}

bool PtyProgram::wait_key_wait() {
  return wait_until("the program to wait for a key", [&] { return waits_for_key(pid_); });
}

int PtyProgram::wait_exit() {
  int status = 0;
  bool ended = false;
  wait_until("the program to end", [&] {
    // Once reaped, the child must not be waited for again: waitpid() would fail and turn `ended`
    // back to false.
    if (!ended) ended = waitpid(pid_, &status, WNOHANG) == pid_;
    return ended && closed_;
  });
  if (!ended) return -1;
  // The process is reaped and its id may be reused, so the destructor must not signal it.
  pid_ = -1;
  return exit_code(status);
}

}  // namespace quelb_test
