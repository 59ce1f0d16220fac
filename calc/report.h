#pragma once
// The result block, the print question and the printed copy.

#include "calc/integration.h"
#include "console/console.h"

namespace calc {

void report(console::Console& con, const Profile& p);

}  // namespace calc
