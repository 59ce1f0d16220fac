#pragma once
// The standard streams when they are not the terminal: standard output written as bytes (a
// redirected standard input is read as keys by platform/keys/stream_keyboard.h).

#include <string>
#include <string_view>

#include "console/byte_sink.h"
#include "console/shown_text.h"

namespace platform {

// Whether a descriptor is the console: a terminal device.
bool is_console(int fd);

// Holds each of descriptors 0, 1 and 2 that the program was started without, before anything
// else is opened, so that nothing opened later (the terminal, the printer, the resize pipe)
// takes a standard stream's number and is read or written as that stream. What holds it can
// be neither read nor written: the stream fails as the missing one would (EBADF).
void hold_standard_descriptors();

// Writes the answer to a command line that does not run the program (the usage text, the
// version) to standard output and returns the exit status to end with: 0, or that of
// report_output_fault when standard output fails.
int answer_command_line(std::string_view answer);

// Writes every byte to the descriptor at once; failures are ignored (the terminal's drawing,
// which has nowhere else to report them).
class FdSink : public console::ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
};

// Standard output when it is not the terminal. Holds bytes back until flush() or a full buffer,
// so that a whole run through a pipe costs a few system writes. A write that fails loses the
// run's results, so it ends the run: it throws console::OutputFault with the system's error
// number (the bytes held back are dropped). A non-blocking descriptor whose reader is behind
// has not failed: the write waits for it.
class BufferedFdSink : public console::ByteSink {
 public:
  explicit BufferedFdSink(int fd) : fd_(fd) {}
  // The exit steps flush; whatever is still held here is written without a check.
  ~BufferedFdSink() override;
  void write(std::string_view bytes) override;
  void flush() override;

 private:
  int fd_;
  std::string held_;
};

// The end of a run whose standard output failed with the system's error number: writes the
// one line "quelb: standard output: <the system's reason>" to standard error, except when the
// reader went away, and returns the exit status (console::output_fault_status).
int report_output_fault(int system_error);

// How standard error's reader takes text beyond ASCII: as UTF-8 where the locale's character
// set is UTF-8.
console::ShownCharset standard_error_charset();

// Writes the program's line for the text (console::program_line: "quelb: ", the text shown, a
// line end) to standard error, as one write: parts of the text come from the command line, the
// environment or a scheduler.
void report_line(std::string_view text);

}  // namespace platform
