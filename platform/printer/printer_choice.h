#pragma once
// Which printer a run prints on, decided when the channel opens (never at start-up, so a run
// that prints nothing asks nobody), from QUELB_PRINTER:
//   cups:NAME, cups:NAME/INSTANCE  that CUPS destination;
//   cups:                          the user's default CUPS destination;
//   anything else                  a device path (platform/printer/printer_device.h);
//   unset or empty                 the default CUPS destination when a scheduler is reachable
//                                  and has one, else /dev/lp0.
// Without the CUPS library a cups: value is a printer that is not there (68), and an unset one
// is /dev/lp0. QUELB_PRINTER_TIMEOUT, in whole seconds, bounds every wait of the printer: for a
// device to take a byte, for the scheduler to answer (10 unless set; QUELB_CUPS_TIMEOUT, its
// earlier name, is read where it is unset). The printer's settings are read here and nowhere else.
//
// A printer that fails says why, for the line the run ends with on standard error: what was
// used and the reason. A bare name that is no file but is a CUPS destination gets a hint.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer.h"
#include "platform/printer/cups_library.h"
#include "platform/printer/printer_device.h"

namespace platform {

// The printer's settings from the environment.
struct PrinterSettings {
  // QUELB_PRINTER; empty when unset or empty.
  std::string printer;
  // The printer's wait limit: a whole number of seconds from 1 to 3600; 10 s unless set so.
  std::chrono::seconds wait_limit = kDefaultWaitLimit;
  // When the limit was set to anything else: the line that says it was ignored. Else empty.
  std::string ignored;
};
PrinterSettings printer_settings_from_environment();

// The wait limit that `text` sets: a whole number of seconds, digits only, from 1 to 3600.
std::optional<std::chrono::seconds> wait_limit_from(std::string_view text);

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

  // "printer DEST: REASON" for the failure the printer met, empty when it met none. Asked once
  // the channel is closed: what the device did about its failure then (a job it could not
  // cancel) is part of the reason.
  std::string fault() const;
  // The line that says a setting of the printer was ignored, empty when none was.
  const std::string& ignored_setting() const { return settings_.ignored; }

 private:
  struct Choice {
    std::unique_ptr<ExplainingPrinter> device;
    std::string note;  // why it was chosen, where that needs saying
    int error = 0;     // a failure met while choosing (the break key)
  };
  Choice choose() const;
  PrinterWaits waits() const { return {settings_.wait_limit, break_typed_}; }
  // Notes the failure of a step for the fault's line and returns it.
  int noted(int error);
  // For a device path that does not exist: " (did you mean cups:NAME?)" when it is the name of
  // a CUPS destination, else empty.
  std::string hint(const std::string& setting) const;

  std::function<bool()> break_typed_;
  CupsLoader load_cups_;
  PrinterSettings settings_;
  Choice chosen_;
  // A step failed (not by the break key), and what the fault's line adds to the reason.
  bool failed_ = false;
  std::string hint_;
};

}  // namespace platform
