#pragma once
// A printer device on Linux: a device file, /dev/lp0 (the first parallel port) unless the
// choice of printer names another (platform/printer/printer_choice.h). It must be a character
// device or a FIFO (a spooler reading a pipe); anything else counts as a missing printer.
//
// A device that stops taking bytes (a FIFO whose reader stops reading, a stalled port or line)
// never holds the run for longer than the wait limit for one byte, and the break key ends the
// wait: the descriptor is non-blocking, and a byte the device has no room for is waited for a
// quarter of a second at a time, the break key looked for between.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console/printer.h"

namespace platform {

// The first parallel port.
inline constexpr const char* kDefaultPrinterPath = "/dev/lp0";

// The longest wait of a printer unless the settings give another.
inline constexpr std::chrono::seconds kDefaultWaitLimit{10};

// How a printer waits: for a device to take a byte, for a scheduler to answer.
struct PrinterWaits {
  // The longest wait: for each byte a device takes, for the connection to a scheduler and for
  // each of its answers.
  std::chrono::milliseconds limit = kDefaultWaitLimit;
  // Whether the break key has been typed; it is taken if so. Null when there is no keyboard.
  std::function<bool()> break_typed;
};

// How often a wait looks for the break key.
inline constexpr std::chrono::milliseconds kBreakLookInterval{250};

// "N s" for a wait's limit, as the reasons give it.
std::string limit_text(std::chrono::milliseconds limit);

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
  explicit LinuxPrinterDevice(std::string path, PrinterWaits waits = {})
      : path_(std::move(path)), waits_(std::move(waits)) {}
  LinuxPrinterDevice(const LinuxPrinterDevice&) = delete;
  LinuxPrinterDevice& operator=(const LinuxPrinterDevice&) = delete;
  ~LinuxPrinterDevice() override { close(); }

  int open() override;
  // 0 once the device has taken the byte; EINTR when the break key ended the wait for it,
  // ETIMEDOUT when the device took nothing within the limit.
  int write_byte(std::uint8_t byte) override;
  void close() override;
  std::optional<console::PortStatus> port_status() const override { return port_; }
  std::string destination() const override { return path_; }
  // The system's message for the error number of the failure; "not a character device or
  // FIFO" for a file of another kind; for a port's I/O error, what its status lines say; for a
  // device that took nothing, for how long.
  std::string reason() const override;

 private:
  int refuse(int system_error);
  // Waits for the device to have room for a byte until `deadline`: 0 to try the byte again, else
  // EINTR or ETIMEDOUT as write_byte() returns them.
  int wait_for_room(std::chrono::steady_clock::time_point deadline);

  std::string path_;
  PrinterWaits waits_;
  int fd_ = -1;
  bool parallel_port_ = false;
  // The last wait said the device had room: a driver that cannot tell (the parallel port's)
  // always says so, and the next wait pauses instead of asking again.
  bool said_room_ = false;
  // A byte was given up: what is queued for the device is dropped at the close, which would
  // otherwise wait for a stalled line to take it.
  bool gave_up_ = false;
  // The last failure: its error number, whether the file was of another kind, and the port's
  // status when it told more.
  int failure_ = 0;
  bool not_a_device_ = false;
  bool timed_out_ = false;
  std::optional<console::PortStatus> port_;
};

// Closes the printer descriptor if one is open. Async-signal-safe, for a signal handler that
// ends the run.
void printer_emergency_close();

}  // namespace platform
