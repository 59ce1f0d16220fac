#pragma once
// The program from its first screen to its last: the dialogue, the integration and the report.

#include "calc/integration.h"
#include "console/console.h"

namespace calc {

// Runs the whole program once. It returns at the program's own end, where the caller runs the
// exit steps of a normal end (Console::finish with an empty ProgramEnding); an error or the break
// key ends it with ProgramEnding instead. The common end needs no exception: the first throw of
// a run (finding the unwind tables, walking the frames) is a marked part of a short piped run.
void run_program(console::Console& con, Profile& p);

// Runs the program and the exit steps of whichever way it ended, and returns the exit status.
int run_to_end(console::Console& con, Profile& p);

}  // namespace calc
