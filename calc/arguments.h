#pragma once
// The command line. With no argument the program runs its dialogue; --help and --version
// answer and end; anything else is refused before the terminal is touched.

#include <span>
#include <string>

namespace calc {

struct CommandLine {
  bool run = true;  // no argument: run the dialogue
  int status = 0;   // the exit status when the program does not run
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// args holds the arguments after the program's name.
CommandLine parse_arguments(std::span<const char* const> args);

}  // namespace calc
