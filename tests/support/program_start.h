#pragma once
// The command that runs the built program (tests/support/child_process.h starts it). Built for this
// machine's CPU it is started itself; built for another CPU (QUELB_EMULATOR: the emulator's words,
// separated by commas) the emulator is started with the program after its words, since this machine
// cannot start a program of that CPU on its own.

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

}  // namespace quelb_test
