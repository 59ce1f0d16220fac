#pragma once
// The console services as the program's own logic calls them: the screen and the output
// statement, keyboard input of values, the printer, and the ways a run ends.

#include <string>
#include <string_view>

#include "console/byte_sink.h"
#include "console/screen/display.h"
#include "console/errors.h"
#include "console/screen/keyboard.h"
#include "console/screen/line_editor.h"
#include "console/screen/output_statement.h"
#include "console/printer.h"
#include "console/screen/screen.h"
#include "console/standard_output.h"

namespace console {

// The devices behind the services, found at start-up.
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
  // steps and returns the process's exit status.
  int finish(const ProgramEnding& ending);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  template <typename Convert>
  void read_answer(std::string_view prompt, Convert convert);
  // Standard output written directly, as the error report is: on the console at the screen's
  // cursor, else as bytes. Each line end also moves the screen's cursor.
  void write_stdout(std::string_view bytes);
  void stdout_line_end();
  void exit_sequence(std::uint16_t error_code);
  void final_key_wait();

  Devices devices_;
  Screen screen_;
  ScreenDestination screen_dest_{screen_};
  StreamDestination stream_dest_;
  FlushingDisplay display_;
  LineEditor editor_;
  PrinterChannel printer_channel_;
  OutputStatement statement_;
};

}  // namespace console
