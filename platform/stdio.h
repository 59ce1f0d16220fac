#pragma once
// The standard streams when they are not the terminal: standard output written as bytes (a
// redirected standard input is read as keys by platform/stream_keyboard.h).

#include <string>
#include <string_view>

#include "console/byte_sink.h"

namespace platform {

// Whether a descriptor is the console: a terminal device.
bool is_console(int fd);

// Writes every byte to the descriptor at once; failures are ignored.
class FdSink : public console::ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
};

// Holds bytes back until flush() or a full buffer, so that a whole run through a pipe costs a
// few system writes. Failures are ignored.
class BufferedFdSink : public console::ByteSink {
 public:
  explicit BufferedFdSink(int fd) : out_(fd) {}
  ~BufferedFdSink() override { flush(); }
  void write(std::string_view bytes) override;
  void flush() override;

 private:
  FdSink out_;
  std::string held_;
};

}  // namespace platform
