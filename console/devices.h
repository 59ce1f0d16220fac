#pragma once
// The devices behind the console services, found at start-up.

#include "console/byte_sink.h"
#include "console/printer.h"
#include "console/screen/display.h"
#include "console/screen/keyboard.h"

namespace console {

struct Devices {
  Keyboard& keyboard;
  Display& display;   // the physical screen; a NullDisplay when there is none
  ByteSink& std_out;  // standard output
  PrinterDevice& printer;
  bool stdin_redirected = false;   // standard input is not the console
  bool stdout_redirected = false;  // standard output is not the console
  // How long the final key wait pauses before it discards waiting keys and takes one.
  int final_pause_ms = 200;
  // Standard output is a terminal that cannot move its cursor, written in the redirected form,
  // and the keys come from it a line at a time: it has shown each accepted answer and its line
  // end as they were typed, and it is the console for the final key wait.
  bool answers_echoed = false;
};

}  // namespace console
