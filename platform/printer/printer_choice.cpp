#include "platform/printer/printer_choice.h"

#include <cstdlib>
#include <string_view>

#include "console/errors.h"
#include "platform/printer/cups_printer.h"
#include "platform/printer/printer_device.h"

namespace platform {

namespace {

constexpr std::string_view kCupsPrefix = "cups:";

// A CUPS destination asked for where there is no CUPS library.
class MissingPrinter : public console::PrinterDevice {
 public:
  std::uint16_t open() override { return console::kErrDeviceUnavailable; }
  std::uint16_t write_byte(std::uint8_t) override { return console::kErrDeviceUnavailable; }
  void close() override {}
};

}  // namespace

std::unique_ptr<console::PrinterDevice> SystemPrinter::choose() const {
  const char* value = std::getenv("QUELB_PRINTER");
  const std::string_view setting = value != nullptr ? value : "";
  if (setting.starts_with(kCupsPrefix)) {
    const CupsLibrary* cups = load_cups_();
    if (cups == nullptr) return std::make_unique<MissingPrinter>();
    return std::make_unique<CupsPrinterDevice>(*cups, setting.substr(kCupsPrefix.size()));
  }
  if (setting.empty()) {
    if (const CupsLibrary* cups = load_cups_()) {
      auto default_destination = std::make_unique<CupsPrinterDevice>(*cups, "");
      if (default_destination->find() == 0) return default_destination;
    }
  }
  return std::make_unique<LinuxPrinterDevice>();
}

std::uint16_t SystemPrinter::open() {
  if (!chosen_) chosen_ = choose();
  return chosen_->open();
}

std::uint16_t SystemPrinter::write_byte(std::uint8_t byte) {
  return chosen_->write_byte(byte);
}

std::uint16_t SystemPrinter::finish() {
  return chosen_ ? chosen_->finish() : 0;
}

void SystemPrinter::close() {
  if (chosen_) chosen_->close();
}

}  // namespace platform
