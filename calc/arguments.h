#pragma once
// The command line. With no argument the program runs its dialogue; --help and --version
// answer and end; --batch among the options runs the batch form on the files named beside it
// (calc/batch/batch_run.h), its options anywhere among them; anything else is refused before the
// terminal is touched. "--" ends the options, as other commands have it: what follows is no
// option (with --batch, a file name even when it starts with "-"), and "--" alone is no
// argument at all, the dialogue.

#include <span>
#include <string>

#include "calc/batch/batch_run.h"

namespace calc {

// What the command line asks for.
enum class Action {
  kDialogue,  // no argument: the dialogue
  kBatch,     // --batch among the options: the batch form, with batch_options
  kHelp,      // the usage text on standard output, status 0
  kVersion,   // the version line on standard output, status 0
  kRefusal,   // a command line that is not understood: one line on standard error, status 2
};

struct CommandLine {
  Action action = Action::kDialogue;
  batch::BatchOptions batch_options;  // for kBatch
  // For kHelp and kVersion the answer; for kRefusal why, as it is: the arguments in it are
  // shown (console/shown_text.h) where the line is written.
  std::string text;
};

// The exit status of a refusal, as other commands give for a usage fault.
inline constexpr int kUsageStatus = 2;

// args holds the arguments after the program's name.
CommandLine parse_arguments(std::span<const char* const> args);

}  // namespace calc
