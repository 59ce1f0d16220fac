#pragma once
// The built program, or another command the tests need (such as tic), as a child process
// (tests/support/child_process.h starts it): the command that runs the program, and a whole run
// with standard input and output on pipes, in a session of its own so that it has no
// controlling terminal to draw on.
//
// Built for this machine's CPU the program is started itself; built for another CPU
// (QUELB_EMULATOR: the emulator's words, separated by commas) the emulator is started with the
// program after its words, since this machine cannot start a program of that CPU on its own.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace quelb_test {

// The words of the command that runs the program with `args`.
inline std::vector<std::string> program_command(const std::vector<std::string>& args = {}) {
  std::vector<std::string> words;
#ifdef QUELB_EMULATOR
  for (std::string_view rest = QUELB_EMULATOR;;) {
    const std::size_t end = rest.find(',');
    words.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
#endif
  words.emplace_back(QUELB_BINARY);
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

// In a child process: becomes the program run with `args`, or ends with status 127.
[[noreturn]] inline void exec_program(const std::vector<std::string>& args = {}) {
  become(program_command(args));
}

// A word quoted for the shell.
inline std::string shell_quoted(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The command as shell words, for a command line that runs the program (its arguments follow).
inline std::string program_shell_command() {
  std::string line;
  for (const std::string& word : program_command()) {
    if (!line.empty()) line += ' ';
    line += shell_quoted(word);
  }
  return line;
}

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
