#pragma once
// The program from its first screen to its last: the dialogue, the integration and the report.

#include "calc/integration.h"
#include "console/console.h"

namespace calc {

// Runs the whole program once and ends it through end_program (or an error, or the break key).
[[noreturn]] void run_program(console::Console& con, Profile& p);

}  // namespace calc
