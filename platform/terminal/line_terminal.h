#pragma once
// A terminal that cannot move its cursor (TERM=dumb or none: an editor's shell buffer, a serial
// line): nothing is drawn on it and no escape sequence is ever sent. The program writes it as
// it writes a redirected standard output, and its keys are read a line at a time in the
// terminal's own canonical mode, so the terminal echoes and edits each answer as it is typed
// and the program's line editor only takes the finished line.
//
// Ctrl+C reaches the program as SIGINT there, and is the break key (see signals.h); Ctrl+D on
// an empty line ends the input like the end of a redirected one. The final key wait takes one
// key, as on a drawn terminal: that one read is not a line's and is not echoed. A stop hands the
// modes back and a continue takes them again, as for a drawn terminal.

#include <termios.h>

#include <memory>
#include <string>

#include "console/byte_sink.h"
#include "console/screen/keyboard.h"
#include "platform/keys/stream_keyboard.h"
#include "platform/stdio.h"

namespace platform {

class LineTerminal : public console::Keyboard {
 public:
  // fd: the terminal the keys come from. Null when it is not a terminal. Sets the line modes
  // (canonical input with echo, signal keys, output processing) where the terminal was found
  // without them, and keeps the record that hands it back (terminal_restore.h).
  static std::unique_ptr<LineTerminal> open(int fd);
  ~LineTerminal() override;
  LineTerminal(const LineTerminal&) = delete;
  LineTerminal& operator=(const LineTerminal&) = delete;

  std::optional<console::Key> read_key() override;
  bool key_waiting() override;
  void discard_waiting() override;
  // One key, not echoed: the terminal's line modes without the line and the echo for that one
  // read, whatever bytes the key sends taken with it.
  std::optional<console::Key> read_any_key() override;
  // Ctrl+C, which comes as SIGINT, typed since the last look.
  bool take_typed_break() override;
  // Hands the terminal back as it was found; later calls do nothing.
  void restore();

 private:
  LineTerminal(int fd, const termios& found);
  void take_modes();
  void set_modes(const termios& modes);
  // A continue or a break noted since the last look.
  void note_signals();
  // Waits until the terminal has something to read (true) or a signal wakes the wait (false:
  // look at what was noted, then wait again); a failed wait ends the input.
  bool wait_for_input();

  int fd_;
  termios found_;
  std::string held_;
  std::size_t next_ = 0;
  LineEndRule line_ends_;
  bool ended_ = false;
  bool break_held_ = false;
  bool restored_ = false;
};

// Text for a terminal written as a stream: the program's own texts and line ends pass as they
// are; any other byte (only the environment can bring one) becomes its glyph, never a control.
// Written at once, unbuffered: the final key wait comes with no refresh that would hand over
// held bytes. The line modes add a CR to every LF sent, so a CR LF goes out as LF for the
// terminal to show CR LF, as a redirected output holds it.
class TerminalTextSink : public console::ByteSink {
 public:
  TerminalTextSink(int fd, bool utf8) : out_(fd), utf8_(utf8) {}
  ~TerminalTextSink() override { flush(); }
  void write(std::string_view bytes) override;
  void flush() override;

 private:
  FdSink out_;
  bool utf8_;
  // A CR ended the last write: it becomes part of a CR LF if an LF begins the next one.
  bool cr_held_ = false;
};

}  // namespace platform
