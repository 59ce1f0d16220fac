#pragma once
// Where the keys and the screen come from, decided once at the start from what standard input
// and standard output are:
//
//   both the terminal      keys and screen on it
//   input redirected       keys are the bytes of standard input; the screen is standard output
//   output redirected      keys from standard input; the screen on the terminal named by
//                          standard input, opened again by that name so that it is known as the
//                          same device (its modes are then set once, for keys and screen
//                          together), or standard input itself when that name does not open
//   both redirected        keys are the bytes of standard input; the screen on the controlling
//                          terminal when the process has one, else none
//
// Standard output is written as bytes in every case. What is opened here is owned here: the
// terminal is handed back and the descriptor opened for it closed at the end.
//
// A terminal that cannot move its cursor (terminal_options.h) is never drawn on: in line mode
// the screen is none, standard output takes the redirected form even where it is that terminal
// (made safe for it, line_terminal.h), and keys typed on it come a line at a time.

#include <memory>

#include "console/byte_sink.h"
#include "console/screen/display.h"
#include "console/screen/keyboard.h"
#include "platform/keys/stream_keyboard.h"
#include "platform/stdio.h"
#include "platform/terminal/line_terminal.h"
#include "platform/terminal/terminal_session.h"

namespace platform {

class ConsoleIo {
 public:
  ConsoleIo();
  ~ConsoleIo();
  ConsoleIo(const ConsoleIo&) = delete;
  ConsoleIo& operator=(const ConsoleIo&) = delete;

  bool stdin_redirected() const { return stdin_redirected_; }
  // Standard output takes the redirected form: it is not the console, or the run is in line mode.
  bool stdout_redirected() const { return stdout_redirected_ || line_mode_; }
  // In line mode, keys and standard output are the terminal: it echoes each answer as typed.
  bool answers_echoed() const { return answers_echoed_; }
  console::Keyboard& keyboard();
  // A display that shows nothing when there is no terminal.
  console::Display& display();
  console::ByteSink& std_out();
  // Hands the terminal back as it was found; the destructor does it too.
  void restore();

 private:
  void open_line_mode();

  bool stdin_redirected_;
  bool stdout_redirected_;
  bool line_mode_ = false;
  bool answers_echoed_ = false;
  std::unique_ptr<LineTerminal> line_terminal_;
  // The descriptor opened for the screen; -1 when the screen is a standard stream or none.
  int opened_fd_ = -1;
  std::unique_ptr<TerminalSession> terminal_;
  StreamKeyboard stream_keyboard_{0};
  console::NullDisplay no_display_;
  BufferedFdSink std_out_{1};
  TerminalTextSink terminal_text_;
};

}  // namespace platform
