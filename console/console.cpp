#include "console/console.h"

#include "console/numbers/number_scan.h"

namespace console {

Console::Console(const Devices& devices)
    : devices_(devices),
      stream_dest_(devices.std_out),
      display_(devices.display, devices.std_out),
      editor_(screen_, devices.keyboard, display_),
      printer_channel_(devices.printer),
      statement_(devices.stdout_redirected ? static_cast<Destination&>(stream_dest_)
                                           : static_cast<Destination&>(screen_dest_)),
      direct_out_(screen_, devices.std_out, devices.stdout_redirected),
      end_(devices_, screen_, statement_, printer_channel_) {}

void Console::clear_screen() {
  screen_.clear();
}

void Console::print_text(std::string_view text, Ending ending) {
  statement_.print_text(text, ending);
}

void Console::print_number(float value, Ending ending) {
  statement_.print_number(value, ending);
}

void Console::set_template(std::string_view tmpl) {
  statement_.set_template(tmpl);
}

void Console::select_printer() {
  // The screen and a redirected standard output are brought up to date before the printer is
  // first opened: a printer that keeps the run waiting must not keep the answer that asked for
  // the copy off the screen.
  if (!printer_channel_.is_open()) display_.refresh(screen_);
  statement_.select(printer_channel_);
}

namespace {

// What input_error_hook throws while a typed value is converted: the error does not end the
// run, the answer is refused.
struct Refusal {
  std::uint16_t code;
};

[[noreturn]] void refuse_answer(std::uint16_t code) {
  throw Refusal{code};
}

}  // namespace

template <typename Convert>
void Console::read_answer(std::string_view prompt, Convert convert) {
  Destination& out = statement_.destination();
  for (;;) {
    out.write_run(prompt);
    out.write_run("? ");
    const std::string line = editor_.edit_line();
    if (devices_.answers_echoed) {
      // The terminal has shown the answer and its line end as they were typed.
      screen_.line_end();
      stream_dest_.line_ended();
    } else {
      // A redirected standard output gets the accepted line as well; the screen keeps its own.
      if (devices_.stdout_redirected) {
        out.write_run(line);
        screen_.line_end();
      }
      out.write_line_end();
    }
    try {
      const InputErrorHookInstalled hook(refuse_answer);
      if (convert(line)) return;
    } catch (const Refusal& refusal) {
      out.write_line_end();
      out.write_run(message_catalogue(refusal.code));
    }
    out.write_line_end();
    out.write_run(message_catalogue(kMsgRedoFromStart));
    out.write_line_end();
  }
}

void Console::read_value(std::string_view prompt, float& dest) {
  read_answer(prompt, [&dest](const std::string& line) {
    const NumberScan scan = scan_number(line);
    if (scan.error != 0) raise_error(scan.error);
    if (scan.stop != line.size()) return false;
    dest = scan.value;
    return true;
  });
}

void Console::read_value(std::string_view prompt, std::string& dest) {
  read_answer(prompt, [&dest](const std::string& line) {
    TextScan scan = scan_text(line);
    if (scan.stop != line.size()) return false;
    dest = std::move(scan.text);
    return true;
  });
}

void Console::echo_no87(const char* value) {
  if (value == nullptr) return;
  std::string_view text(value);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  direct_out_.write(text.substr(first));
  direct_out_.line_end();
}

}  // namespace console
