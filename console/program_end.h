#pragma once
// The end of a run: what each way of ending shows (nothing, "*Break*" or the error report) and
// the exit steps shared by all of them.

#include <cstdint>
#include <string_view>

#include "console/devices.h"
#include "console/errors.h"
#include "console/printer.h"
#include "console/screen/output_statement.h"
#include "console/screen/screen.h"

namespace console {

// Standard output written directly, as the error report is: on the console at the screen's
// cursor, else as bytes. Each line end also moves the screen's cursor.
class DirectOutput {
 public:
  DirectOutput(Screen& screen, ByteSink& out, bool redirected)
      : screen_(screen), out_(out), redirected_(redirected) {}
  void write(std::string_view bytes);
  void line_end();

 private:
  Screen& screen_;
  ByteSink& out_;
  bool redirected_;
};

class ProgramEnd {
 public:
  ProgramEnd(const Devices& devices, Screen& screen, OutputStatement& statement,
             PrinterChannel& printer)
      : devices_(devices),
        screen_(screen),
        statement_(statement),
        printer_(printer),
        out_(screen, devices.std_out, devices.stdout_redirected) {}

  // Writes what the way of ending shows, runs the exit steps and returns the process's exit
  // status: 0 at the program's own end, 130 after the break key, else the error's number.
  int finish(const ProgramEnding& ending);

 private:
  void report(const ProgramEnding& ending);
  void exit_sequence(std::uint16_t error_code);
  void final_key_wait();

  const Devices& devices_;
  Screen& screen_;
  OutputStatement& statement_;
  PrinterChannel& printer_;
  DirectOutput out_;
};

}  // namespace console
