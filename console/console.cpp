#include "console/console.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "console/numbers/number_scan.h"

namespace console {

Console::Console(const Devices& devices)
    : devices_(devices),
      stream_dest_(devices.std_out),
      display_(devices.display, devices.std_out),
      editor_(screen_, devices.keyboard, display_),
      printer_channel_(devices.printer),
      statement_(devices.stdout_redirected ? static_cast<Destination&>(stream_dest_)
                                           : static_cast<Destination&>(screen_dest_)) {}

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

class HookInstalled {
 public:
  HookInstalled() { input_error_hook = refuse_answer; }
  ~HookInstalled() { input_error_hook = nullptr; }
  HookInstalled(const HookInstalled&) = delete;
  HookInstalled& operator=(const HookInstalled&) = delete;
};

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
      HookInstalled hook;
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

void Console::write_stdout(std::string_view bytes) {
  if (devices_.stdout_redirected) {
    devices_.std_out.write(bytes);
  } else {
    for (unsigned char c : bytes)
      screen_.put_char(c);
  }
}

void Console::stdout_line_end() {
  if (devices_.stdout_redirected) devices_.std_out.write("\r\n");
  screen_.line_end();
}

void Console::echo_no87(const char* value) {
  if (value == nullptr) return;
  std::string_view text(value);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  write_stdout(text.substr(first));
  stdout_line_end();
}

int Console::finish(const ProgramEnding& ending) {
  const std::uint16_t code = ending.error_code;
  if (code == kMsgBreak) {
    devices_.keyboard.discard_waiting();
    write_stdout(message_catalogue(kMsgBreak));
  } else if (code != 0) {
    statement_.abandon();
    stdout_line_end();
    write_stdout(message_catalogue(code));
    if ((code >> 8) != kGroupStartupFault) {
      char place[10];
      std::snprintf(place, sizeof place, "%04X:%04X", ending.place.segment, ending.place.offset);
      write_stdout(message_catalogue(kMsgIn));
      write_stdout(message_catalogue(kMsgModule));
      write_stdout("QUELB   ");
      write_stdout(message_catalogue(kMsgAtAddress));
      write_stdout(place);
    }
    stdout_line_end();
  }
  try {
    exit_sequence(code);
  } catch (const ProgramEnding& late) {
    // Closing the printer channel can fail: a spooler takes the copy only then. That error is
    // reported like any other, and the exit steps run again with the channel already closed.
    return finish(late);
  }
  if (code == 0) return 0;
  if (code == kMsgBreak) return 130;
  return code & 0xFF;
}

void Console::exit_sequence(std::uint16_t error_code) {
  printer_channel_.close();
  if (error_code != 0 && (error_code >> 8) != kGroupStartupFault && !devices_.stdin_redirected &&
      (!devices_.stdout_redirected || devices_.answers_echoed)) {
    final_key_wait();
  }
  devices_.std_out.flush();
  devices_.display.refresh(screen_);
}

void Console::final_key_wait() {
  stdout_line_end();
  write_stdout(message_catalogue(kMsgHitAnyKey));
  devices_.display.refresh(screen_);
  std::this_thread::sleep_for(std::chrono::milliseconds(devices_.final_pause_ms));
  devices_.keyboard.discard_waiting();
  screen_.set_cursor_shape(CursorShape::kUnderline);
  devices_.display.refresh(screen_);
  devices_.keyboard.read_any_key();
  screen_.set_cursor_shape(CursorShape::kHidden);
  stdout_line_end();
}

}  // namespace console
