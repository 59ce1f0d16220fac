#pragma once
// The console services as the program's own logic calls them: the screen and the output
// statement, keyboard input of values, the printer, and the ways a run ends.

#include <string>
#include <string_view>

#include "console/devices.h"
#include "console/errors.h"
#include "console/printer.h"
#include "console/program_end.h"
#include "console/screen/line_editor.h"
#include "console/screen/output_statement.h"
#include "console/screen/screen.h"
#include "console/standard_output.h"

namespace console {

class Console {
 public:
  explicit Console(const Devices& devices);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The services. The program's logic calls them through a Service (console/service_call.h),
  // which notes the place of each call for the error report.
  void clear_screen();
  void print_text(std::string_view text, Ending ending);
  void print_number(float value, Ending ending);
  void set_template(std::string_view tmpl);
  void select_printer();
  // Shows the prompt followed by "? ", lets the user edit an answer line and converts it; an
  // answer that cannot be converted is refused with "Redo from start" and asked again.
  void read_value(std::string_view prompt, float& dest);
  void read_value(std::string_view prompt, std::string& dest);

  // Start-up: a set NO87 is echoed without its leading blanks, followed by CR LF.
  void echo_no87(const char* value);
  // Writes what the way of ending shows (nothing, "*Break*" or the error report), runs the exit
  // steps and returns the process's exit status (console/program_end.h).
  int finish(const ProgramEnding& ending) { return end_.finish(ending); }

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  template <typename Convert>
  void read_answer(std::string_view prompt, Convert convert);

  Devices devices_;
  Screen screen_;
  ScreenDestination screen_dest_{screen_};
  StreamDestination stream_dest_;
  FlushingDisplay display_;
  LineEditor editor_;
  PrinterChannel printer_channel_;
  OutputStatement statement_;
  DirectOutput direct_out_;
  ProgramEnd end_;
};

}  // namespace console
