#pragma once
// Runs the built program as a child process with its standard input and output on pipes, in a
// session of its own so that it has no controlling terminal to draw on.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_start.h"

namespace quelb_test {

struct Outcome {
  std::string out;      // everything written to standard output
  int status = -1;      // the exit status, or 128 + the signal that ended it
  bool exited = false;  // ended through exit(), not by a signal or the watchdog
  bool hung = false;    // killed by the watchdog
};

struct RunOptions {
  // Added to the environment. QUELB_PRINTER names a missing path and CUPS_SERVER a missing
  // socket unless set here (so no run reaches a scheduler it was not given), and NO87 is
  // removed.
  std::map<std::string, std::string> env;
  // Removed from the environment after that.
  std::vector<std::string> unset;
  // A run that outlives this is hung and is killed; no run in a healthy build comes near it.
  std::chrono::seconds watchdog{60};
  // A terminal to open as the child's controlling terminal in its new session (standard input
  // and output stay the pipes); none when empty.
  std::string controlling_terminal;
  // Told the child's process id as soon as it runs.
  std::function<void(pid_t)> started;
  // The program's arguments.
  std::vector<std::string> args;
  // A file that the child's standard error goes to (created or emptied); inherited when empty.
  std::string stderr_path;
};

inline Outcome run_quelb(const std::string& input, const RunOptions& options = {}) {
  signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all of its input
  int in_pipe[2];
  int out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (!options.controlling_terminal.empty()) {
      // The first terminal a session leader opens becomes its controlling terminal.
      const int tty = open(options.controlling_terminal.c_str(), O_RDWR);
      if (tty > 2) close(tty);
    }
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    close(in_pipe[0]);
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(out_pipe[1]);
    unsetenv("NO87");
    setenv("QUELB_PRINTER", "/nonexistent/printer", 1);
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    for (const auto& [name, value] : options.env)
      setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : options.unset)
      unsetenv(name.c_str());
    if (!options.stderr_path.empty()) {
      const int err = open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) dup2(err, 2);
    }
    exec_program(options.args);
  }
  if (options.started) options.started(pid);
  close(in_pipe[0]);
  close(out_pipe[1]);
  std::thread feeder([fd = in_pipe[1], &input] {
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t n = write(fd, input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  });
  Outcome run;
  const auto deadline = std::chrono::steady_clock::now() + options.watchdog;
  char buf[4096];
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      run.hung = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{out_pipe[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(out_pipe[0], buf, sizeof buf);
    if (n <= 0) break;
    run.out.append(buf, static_cast<std::size_t>(n));
  }
  close(out_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  feeder.join();
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace quelb_test
