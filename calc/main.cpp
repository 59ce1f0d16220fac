// quelb: mean velocity and the Coriolis and Boussinesq coefficients of a measured velocity
// profile in a trapezoidal channel.
//
// Start-up finds where keys and screen come from (platform/console_io.h), sets up the printer
// channel closed, and runs the program. Every end comes back here through ProgramEnding and
// runs the exit steps; the terminal is handed back as the console goes.

#include <cstdlib>

#include "calc/dialogue.h"
#include "console/console.h"
#include "platform/console_io.h"
#include "platform/printer_device.h"
#include "platform/signals.h"

namespace {

// All of the calculation's numbers live for the whole run.
calc::Profile profile;

int run(console::Console& con) {
  try {
    calc::run_program(con, profile);
  } catch (const console::ProgramEnding& ending) {
    return con.finish(ending);
  }
  return 0;
}

}  // namespace

int main() {
  platform::install_signal_handlers();
  platform::add_signal_cleanup(platform::printer_emergency_close);
  platform::LinuxPrinterDevice printer;
  platform::ConsoleIo io;
  console::Console con(console::Devices{
      .keyboard = io.keyboard(),
      .display = io.display(),
      .std_out = io.std_out(),
      .printer = printer,
      .stdin_redirected = io.stdin_redirected(),
      .stdout_redirected = io.stdout_redirected(),
      .answers_echoed = io.answers_echoed(),
  });
  con.echo_no87(std::getenv("NO87"));
  const int status = run(con);
  io.restore();
  return status;
}
