#pragma once
// A printer device on Linux: the device file named by QUELB_PRINTER, /dev/lp0 (the first
// parallel port) when that is unset or empty. It must be a character device or a FIFO (a
// spooler reading a pipe); anything else counts as a missing printer. Whether the copy goes to
// a device at all or to a CUPS destination is decided in platform/printer_choice.h.

#include <cstdint>
#include <optional>

#include "console/printer.h"

namespace platform {

// The error of a failed write, from its errno. `port_status` is the parallel port's status
// byte (LPGETSTATUS), when the device is one and could tell; it refines a plain EIO.
std::uint16_t printer_write_error(int error_number, std::optional<int> port_status);

// One printer for the run: at most one of these is open at a time.
class LinuxPrinterDevice : public console::PrinterDevice {
 public:
  LinuxPrinterDevice() = default;
  LinuxPrinterDevice(const LinuxPrinterDevice&) = delete;
  LinuxPrinterDevice& operator=(const LinuxPrinterDevice&) = delete;
  ~LinuxPrinterDevice() override { close(); }

  // Reads QUELB_PRINTER now, not at start-up.
  std::uint16_t open() override;
  std::uint16_t write_byte(std::uint8_t byte) override;
  void close() override;

 private:
  std::uint16_t refuse();

  int fd_ = -1;
  bool parallel_port_ = false;
};

// Closes the printer descriptor if one is open. Async-signal-safe, for a signal handler that
// ends the run.
void printer_emergency_close();

}  // namespace platform
