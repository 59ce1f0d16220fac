/*
 * Turns characters into bytes for the printer device while counting the column. Each write goes
 * through open_once(), which opens the device on first use, then send(). A device failure ends in
 * fail(), which never returns, so the callers check nothing.
 */
#include "console/printer.h"

#include <cerrno>

#include "console/errors.h"

namespace console {

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

}  // namespace

bool printer_needs_line_end(int column, int width, int length) {
  if (width == kPrinterNoLimit || column == 0) return false;
  // An item that exactly fills the line stays on it: at column 75 of 80, length 5 fits and length
  // 6 does not.
  return length >= 256 || column > width || width - column < length;
}

bool PrinterChannel::needs_line_end_before(int length) const {
  return printer_needs_line_end(printer_column_, printer_width_, length);
}

void PrinterChannel::write_char(std::uint8_t c) {
  open_once();
  if (c >= 32) {
    ++printer_column_;
  } else if (c == kBackspace && printer_column_ > 0) {
    --printer_column_;
  }
  if (c == kCarriageReturn) {
    end_line();
    return;
  }
  send(c);
  if (c >= 32 && printer_width_ != kPrinterNoLimit && printer_column_ >= printer_width_) end_line();
}

void PrinterChannel::write_line_end() {
  open_once();
  end_line();
}

void PrinterChannel::open_once() {
  // Noted on every write, not just the opening one, because close() reports a late failure at this
  // place.
  last_write_ = g_call_in_progress;
  if (open_) return;
  if (const int error = device_.open(); error != 0) fail(PrinterStep::kOpen, error);
  open_ = true;
}

void PrinterChannel::end_line() {
  printer_column_ = 0;
  send(kCarriageReturn);
  send(kLineFeed);
}

void PrinterChannel::send(std::uint8_t byte) {
  if (const int error = device_.write_byte(byte); error != 0) fail(PrinterStep::kSend, error);
}

void PrinterChannel::close() {
  if (!open_) return;
  open_ = false;
  const int error = device_.finish();
  // Closed before the error is raised, since fail() does not come back here.
  device_.close();
  if (error == 0) return;
  const NotedCall at(last_write_);
  fail(PrinterStep::kSend, error);
}

void PrinterChannel::fail(PrinterStep step, int system_error) {
  if (system_error == EINTR) break_program();
  raise_error(printer_error(device_.kind(), step, system_error, device_.port_status()));
}

}  // namespace console
