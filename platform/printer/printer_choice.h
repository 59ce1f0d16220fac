#pragma once
// Which printer a run prints on, decided when the channel opens (never at start-up, so a run
// that prints nothing asks nobody), from QUELB_PRINTER:
//   cups:NAME, cups:NAME/INSTANCE  that CUPS destination;
//   cups:                          the user's default CUPS destination;
//   anything else                  a device path (platform/printer_device.h);
//   unset or empty                 the default CUPS destination when a scheduler is reachable
//                                  and has one, else /dev/lp0.
// Without the CUPS library a cups: value is a printer that is not there (68), and an unset one
// is /dev/lp0.

#include <cstdint>
#include <memory>

#include "console/printer.h"
#include "platform/printer/cups_library.h"

namespace platform {

class SystemPrinter : public console::PrinterDevice {
 public:
  using CupsLoader = const CupsLibrary* (*)();
  // `load_cups` is called only once a copy is about to be printed.
  explicit SystemPrinter(CupsLoader load_cups = cups_library) : load_cups_(load_cups) {}

  std::uint16_t open() override;
  std::uint16_t write_byte(std::uint8_t byte) override;
  std::uint16_t finish() override;
  void close() override;

 private:
  std::unique_ptr<console::PrinterDevice> choose() const;

  CupsLoader load_cups_;
  std::unique_ptr<console::PrinterDevice> chosen_;
};

}  // namespace platform
