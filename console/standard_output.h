#pragma once
// Standard output as the services write to it: the screen when it is the console, a byte stream
// when it is redirected, and the display that hands standard output over before a key is awaited.

#include <cstdint>
#include <string_view>

#include "console/byte_sink.h"
#include "console/destination.h"
#include "console/screen/display.h"
#include "console/screen/screen.h"

namespace console {

// The exit status of a run whose standard output failed with the system's error number: 141
// when the reader went away (EPIPE), as a death by SIGPIPE would give (the signal itself stays
// ignored); 61 (Disk full) for a full device or quota or an over-large file; 57 (Device I/O
// error) for any other failure.
int output_fault_status(int system_error);

// The screen as a destination of output statements.
class ScreenDestination : public Destination {
 public:
  explicit ScreenDestination(Screen& screen) : screen_(screen) {}
  int columns_used() const override { return screen_.cursor_col() - 1; }
  int line_width() const override { return Screen::kCols; }
  void write_char(std::uint8_t c) override { screen_.put_char(c); }
  void write_line_end() override { screen_.line_end(); }

 private:
  Screen& screen_;
};

// A standard output that is not the console: bytes, CR LF line ends, and a column counter in
// place of the cursor column. Nothing wraps at column 80 here.
class StreamDestination : public Destination {
 public:
  explicit StreamDestination(ByteSink& sink) : sink_(sink) {}
  int columns_used() const override { return column_ - 1; }
  int line_width() const override { return Screen::kCols; }
  void write_char(std::uint8_t c) override;
  void write_run(std::string_view text) override;
  void write_line_end() override;
  // A line end that the terminal has shown already: the counter starts again, nothing is written.
  void line_ended() { column_ = 1; }

 private:
  ByteSink& sink_;
  int column_ = 1;
};

// The line editor's display: standard output is handed over before the program waits for a key.
class FlushingDisplay : public Display {
 public:
  FlushingDisplay(Display& inner, ByteSink& out) : inner_(inner), out_(out) {}
  void refresh(Screen& screen) override {
    out_.flush();
    inner_.refresh(screen);
  }

 private:
  Display& inner_;
  ByteSink& out_;
};

}  // namespace console
