#pragma once
// The command line. With no argument the program runs its dialogue; --help and --version
// answer and end; --batch as the first argument runs the batch form on the files named after it
// (calc/batch/batch_run.h); anything else is refused before the terminal is touched.

#include <span>
#include <string>

#include "calc/batch/batch_run.h"

namespace calc {

struct CommandLine {
  bool run = true;     // no argument: run the dialogue
  bool batch = false;  // run the batch form with these options instead
  batch::BatchOptions batch_options;
  int status = 0;   // the exit status when the program does not run
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// args holds the arguments after the program's name.
CommandLine parse_arguments(std::span<const char* const> args);

}  // namespace calc
