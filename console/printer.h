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
  // Sends nothing.
  virtual void close() = 0;
};

// printer_channel as a destination of the output statement.
class PrinterChannel : public Destination {
 public:
  explicit PrinterChannel(PrinterDevice& device) : device_(device) {}

  int columns_used() const override { return printer_column_; }
  int line_width() const override { return printer_width_; }
  void write_char(std::uint8_t c) override;
  void write_line_end() override;
  bool needs_line_end_before(int length) const override;

  // Closes the channel if it was opened; marked closed first, so a second call closes nothing.
  void close();
  bool is_open() const { return open_; }
  int printer_column() const { return printer_column_; }
  bool last_was_cr() const { return last_was_cr_; }

 private:
  PrinterDevice& device_;
  int printer_width_ = 80;  // 255 would be a line without limit
  int printer_column_ = 0;
  bool last_was_cr_ = false;
  bool open_ = false;
};

}  // namespace console
