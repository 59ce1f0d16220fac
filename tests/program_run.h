#pragma once
// Runs the built program (or another command the tests need, such as tic) as a child process with
// its standard input and output on pipes, in a session of its own so that it has no controlling
// terminal to draw on.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_start.h"

namespace quelb_test {

struct Outcome {
  std::string out;      // everything written to standard output
  std::string err;      // everything written to standard error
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
};

// Runs the command `words` (its first word looked up on PATH; 127 when it cannot be started).
inline Outcome run_command(const std::vector<std::string>& words, const std::string& input,
                           const RunOptions& options = {}) {
  ChildSpec child;
  child.argv = words;
  child.env = {{"QUELB_PRINTER", "/nonexistent/printer"},
               {"CUPS_SERVER", "/nonexistent/cups.sock"}};
  for (const auto& [name, value] : options.env)
    child.env[name] = value;
  child.unset = options.unset;
  child.unset.push_back("NO87");
  for (const auto& [name, value] : options.env)
    if (name == "NO87") std::erase(child.unset, "NO87");
  int tty = -1;
  if (!options.controlling_terminal.empty()) {
    tty = open(options.controlling_terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    child.terminal = tty;
  }
  RunIo io;
  io.input = input;
  io.deadline = options.watchdog;
  io.started = options.started;
  const Captured run = run_child(child, io);
  if (tty >= 0) close(tty);
  return {run.out, run.err, run.status, run.exited, run.hung};
}

inline Outcome run_quelb(const std::string& input, const RunOptions& options = {}) {
  return run_command(program_command(options.args), input, options);
}

}  // namespace quelb_test
