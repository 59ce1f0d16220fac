#pragma once
// A printer device on Linux: a device file, /dev/lp0 (the first parallel port) unless the
// choice of printer names another (platform/printer/printer_choice.h). It must be a character
// device or a FIFO (a spooler reading a pipe); anything else counts as a missing printer.

#include <optional>
#include <string>

#include "console/printer.h"

namespace platform {

// The first parallel port.
inline constexpr const char* kDefaultPrinterPath = "/dev/lp0";

// A printer of the system's that can say, after a step failed, why: in the system's own words
// for a device, in the scheduler's for a spooler.
class ExplainingPrinter : public console::PrinterDevice {
 public:
  // What the printer is, as the user named it or the choice found it.
  virtual std::string destination() const = 0;
  virtual std::string reason() const = 0;
};

// The parallel port's status lines from its status byte (LPGETSTATUS).
console::PortStatus port_status_from(int status_byte);

// One printer for the run: at most one of these is open at a time.
class LinuxPrinterDevice : public ExplainingPrinter {
 public:
  explicit LinuxPrinterDevice(std::string path) : path_(std::move(path)) {}
  LinuxPrinterDevice(const LinuxPrinterDevice&) = delete;
  LinuxPrinterDevice& operator=(const LinuxPrinterDevice&) = delete;
  ~LinuxPrinterDevice() override { close(); }

  int open() override;
  int write_byte(std::uint8_t byte) override;
  void close() override;
  std::optional<console::PortStatus> port_status() const override { return port_; }
  std::string destination() const override { return path_; }
  // The system's message for the error number of the failure; "not a character device or
  // FIFO" for a file of another kind; for a port's I/O error, what its status lines say.
  std::string reason() const override;

 private:
  int refuse(int system_error);

  std::string path_;
  int fd_ = -1;
  bool parallel_port_ = false;
  // The last failure: its error number, whether the file was of another kind, and the port's
  // status when it told more.
  int failure_ = 0;
  bool not_a_device_ = false;
  std::optional<console::PortStatus> port_;
};

// Closes the printer descriptor if one is open. Async-signal-safe, for a signal handler that
// ends the run.
void printer_emergency_close();

}  // namespace platform
