#pragma once
// Which printer a run prints on, decided when the channel opens (never at start-up, so a run
// that prints nothing asks nobody), from QUELB_PRINTER:
//   cups:NAME, cups:NAME/INSTANCE  that CUPS destination;
//   cups:                          the user's default CUPS destination;
//   anything else                  a device path (platform/printer/printer_device.h);
//   unset or empty                 the default CUPS destination when a scheduler is reachable
//                                  and has one, else /dev/lp0.
// Without the CUPS library a cups: value is a printer that is not there (68), and an unset one
// is /dev/lp0. QUELB_CUPS_TIMEOUT, in seconds, bounds every wait on the scheduler (10 unless
// set). The printer's settings are read here and nowhere else.
//
// A printer that fails says why, for the line the run ends with on standard error: what was
// used and the reason. A bare name that is no file but is a CUPS destination gets a hint.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "console/printer.h"
#include "platform/printer/cups_library.h"
#include "platform/printer/printer_device.h"

namespace platform {

// The printer's settings from the environment.
struct PrinterSettings {
  // QUELB_PRINTER; empty when unset or empty.
  std::string printer;
  // QUELB_CUPS_TIMEOUT: a number of seconds above 0 and up to an hour; 10 s unless set so.
  std::chrono::milliseconds cups_limit{10000};
};
PrinterSettings printer_settings_from_environment();

class SystemPrinter : public console::PrinterDevice {
 public:
  using CupsLoader = const CupsLibrary* (*)();
  // `load_cups` is called only once a copy is about to be printed; `break_typed` tells whether
  // the break key has been typed while the printer waits (and takes it).
  explicit SystemPrinter(std::function<bool()> break_typed = {},
                         CupsLoader load_cups = cups_library)
      : break_typed_(std::move(break_typed)), load_cups_(load_cups) {}

  int open() override;
  int write_byte(std::uint8_t byte) override;
  int finish() override;
  void close() override;
  console::PrinterKind kind() const override;
  std::optional<console::PortStatus> port_status() const override;

  // "printer DEST: REASON" for the failure the printer met, empty when it met none.
  const std::string& fault() const { return fault_; }

 private:
  struct Choice {
    std::unique_ptr<ExplainingPrinter> device;
    std::string note;  // why it was chosen, where that needs saying
    int error = 0;     // a failure met while choosing (the break key)
  };
  Choice choose() const;
  // Notes the failure of a step for the fault's line and returns it.
  int noted(int error);
  // For a device path that does not exist: " (did you mean cups:NAME?)" when it is the name of
  // a CUPS destination, else empty.
  std::string hint(const std::string& setting) const;

  std::function<bool()> break_typed_;
  CupsLoader load_cups_;
  PrinterSettings settings_;
  Choice chosen_;
  std::string fault_;
};

}  // namespace platform
