// quelb: mean velocity and the Coriolis and Boussinesq coefficients of a measured velocity
// profile in a trapezoidal channel.
//
// Start-up finds whether standard input and standard output are the console, takes the
// terminal (raw keys, the screen drawn from the grid), sets up the printer channel closed, and
// runs the program. Every end comes back here through ProgramEnding and runs the exit steps.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "calc/dialogue.h"
#include "console/console.h"
#include "platform/printer_choice.h"
#include "platform/printer_device.h"
#include "platform/signals.h"
#include "platform/stdio.h"
#include "platform/terminal.h"

namespace {

// All of the calculation's numbers live for the whole run.
calc::Profile profile;

// The terminal the screen is drawn on: standard output when it is one; else the terminal the
// keys come from, opened again by its own name so that it is known as the same device (its
// modes are then set once, for keys and screen together); else the controlling terminal if
// the process has one.
std::unique_ptr<platform::Terminal> open_terminal(bool stdin_redirected, bool stdout_redirected) {
  const int keys = stdin_redirected ? -1 : 0;
  if (!stdout_redirected) return platform::Terminal::open(keys, 1);
  const char* name = stdin_redirected ? "/dev/tty" : ttyname(0);
  int tty = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (tty < 0 && !stdin_redirected) tty = 0;
  if (tty < 0) return nullptr;
  return platform::Terminal::open(keys, tty);
}

}  // namespace

int main() {
  const bool stdin_redirected = !platform::is_console(0);
  const bool stdout_redirected = !platform::is_console(1);

  platform::install_signal_handlers();
  platform::set_signal_cleanup(platform::printer_emergency_close);
  std::unique_ptr<platform::Terminal> terminal = open_terminal(stdin_redirected, stdout_redirected);

  console::NullDisplay no_display;
  platform::StreamKeyboard stream_keyboard(0);
  platform::BufferedFdSink std_out(1);
  platform::SystemPrinter printer;
  console::Devices devices{
      .keyboard = stdin_redirected || !terminal ? static_cast<console::Keyboard&>(stream_keyboard)
                                                : terminal->keyboard(),
      .display = terminal ? terminal->display() : static_cast<console::Display&>(no_display),
      .std_out = std_out,
      .printer = printer,
      .stdin_redirected = stdin_redirected,
      .stdout_redirected = stdout_redirected,
  };
  console::Console con(devices);
  con.echo_no87(std::getenv("NO87"));

  int status = 0;
  try {
    calc::run_program(con, profile);
  } catch (const console::ProgramEnding& ending) {
    status = con.finish(ending);
  }
  if (terminal) terminal->restore();
  return status;
}
