#pragma once
// The standard streams when they are not the terminal: standard output written as bytes (a
// redirected standard input is read as keys by platform/keys/stream_keyboard.h).

#include <string>
#include <string_view>

#include "console/byte_sink.h"

namespace platform {

// Whether a descriptor is the console: a terminal device.
bool is_console(int fd);

// Holds each of descriptors 0, 1 and 2 that the program was started without, before anything
// else is opened, so that nothing opened later (the terminal, the printer, the resize pipe)
// takes a standard stream's number and is read or written as that stream. What holds it can
// be neither read nor written: the stream fails as the missing one would (EBADF).
void hold_standard_descriptors();

// Writes the answer to a command line that does not run the program (out to standard output,
// err to standard error) and returns the exit status to end with: status itself, or that of
// report_output_fault when standard output fails.
int answer_command_line(std::string_view out, std::string_view err, int status);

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

// Writes "quelb: ", the text and a line end to standard error, as one write. A byte of the
// text that a terminal could take for a control is written as \xHH instead: parts of it come
// from the environment or from a scheduler.
void report_line(std::string_view text);

}  // namespace platform
