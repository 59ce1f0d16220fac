#pragma once
// The printer channel: one printer for the whole run, opened by the first character written to
// it, one system write per byte, closed at the end of the run.

#include <cstdint>
#include <optional>

#include "console/destination.h"
#include "console/printer_errors.h"
#include "console/service_call.h"

namespace console {

// The device behind the channel. The platform layer opens the real device; tests use a fake.
// Each step returns 0 when it completed, else the system's error number of its failure
// (console/printer_errors.h sorts it); EINTR stands for a wait that the break key ended.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Makes the device ready for writes.
  virtual int open() = 0;
  // Sends one byte.
  virtual int write_byte(std::uint8_t byte) = 0;
  // Hands over what was written, just before close(). A device written byte by byte has taken
  // every byte already; a spooler takes the copy as a whole here.
  virtual int finish() { return 0; }
  // Closes the device; sends nothing.
  virtual void close() = 0;
  virtual PrinterKind kind() const { return PrinterKind::kDevice; }
  // A parallel port's status lines after a failed write, when the device is one and could tell.
  virtual std::optional<PortStatus> port_status() const { return std::nullopt; }
};

// The printer's line width that stands for a line without limit.
inline constexpr int kPrinterNoLimit = 255;

// The printer's line-fit rule: whether an item of `length` characters, met at `column` on a
// printer line of `width`, must be preceded by a line end.
bool printer_needs_line_end(int column, int width, int length);

// The printer channel as a destination of the output statement.
class PrinterChannel : public Destination {
 public:
  explicit PrinterChannel(PrinterDevice& device, int width = 80)
      : device_(device), printer_width_(static_cast<std::uint8_t>(width)) {}

  int columns_used() const override { return printer_column_; }
  int line_width() const override { return printer_width_; }
  // Both open the channel first if it is not open yet. A fault raises its error; what was sent
  // before it stays sent.
  //
  // A character is sent as it is; a carriage return brings a line feed behind it, and the
  // character that fills the line ends it by itself.
  void write_char(std::uint8_t c) override;
  // Always the two bytes CR LF, even at column 0.
  void write_line_end() override;
  bool needs_line_end_before(int length) const override;
  bool is_open() const { return open_; }

  // Closes the channel if it was opened; marked closed first, so a second call closes nothing.
  // A device that did not take the copy raises its error, at the place of the last service call
  // that wrote to the printer: the fault belongs to the printed copy, not to the end of the run.
  void close();

 private:
  // Ends the run for a failure of the device at `step`: its error, or the break key that
  // ended a wait on it.
  [[noreturn]] void fail(PrinterStep step, int system_error);
  // Opens the channel if it is not open yet, and notes the place of the service call writing.
  void open_once();
  // CR LF: a raw printer needs both, CR returns the head and LF feeds the paper.
  void end_line();
  void send(std::uint8_t byte);

  PrinterDevice& device_;
  std::uint8_t printer_width_;
  // Both 8-bit like the channel's own fields: with no line limit the column wraps at 256.
  std::uint8_t printer_column_ = 0;
  bool open_ = false;
  // The service call that last wrote to the printer.
  CallPlace last_write_;
};

}  // namespace console
