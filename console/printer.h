#pragma once
// The printer channel: one printer for the whole run, opened by the first character written to
// it, one system write per byte, closed at the end of the run.

#include <cstdint>

#include "console/destination.h"

namespace console {

// The device behind the channel. The platform layer opens the real device; tests use a fake.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // 0 when the device is open and ready for writes, else the error number (68).
  virtual std::uint16_t open() = 0;
  // Sends one byte: 0, or the error number of the fault met (24, 25, 27, 57, 68, 70, ...).
  virtual std::uint16_t write_byte(std::uint8_t byte) = 0;
  // Hands over what was written, just before close(): 0 once the device has taken it, else the
  // error number. A device written byte by byte has taken every byte already; a spooler takes
  // the copy as a whole here.
  virtual std::uint16_t finish() { return 0; }
  // Sends nothing.
  virtual void close() = 0;
};

// The printer's line width that stands for a line without limit.
inline constexpr int kPrinterNoLimit = 255;

// The printer's line-fit rule: whether an item of `length` characters, met at `column` on a
// printer line of `width`, must be preceded by a line end.
bool printer_needs_line_end(int column, int width, int length);

// printer_channel as a destination of the output statement.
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

  // Closes the channel if it was opened; marked closed first, so a second call closes nothing.
  // A device that did not take the copy raises its error.
  void close();

 private:
  void open_once();
  // CR LF: a raw printer needs both, CR returns the head and LF feeds the paper.
  void end_line();
  void send(std::uint8_t byte);

  PrinterDevice& device_;
  std::uint8_t printer_width_;
  // Both 8-bit like the channel's own fields: with no line limit the column wraps at 256.
  std::uint8_t printer_column_ = 0;
  bool open_ = false;
};

}  // namespace console
