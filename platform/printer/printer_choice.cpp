#include "platform/printer/printer_choice.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/printer/cups_printer.h"

namespace platform {

namespace {

constexpr std::string_view kCupsPrefix = "cups:";
constexpr std::chrono::seconds kLongestLimit{3600};
// The longest part of an ignored setting that its line shows.
constexpr std::size_t kShownSetting = 40;

// A CUPS destination asked for where there is no CUPS library.
class MissingPrinter : public ExplainingPrinter {
 public:
  explicit MissingPrinter(std::string setting) : setting_(std::move(setting)) {}
  int open() override { return ENOENT; }
  int write_byte(std::uint8_t) override { return ENOENT; }
  void close() override {}
  std::string destination() const override { return setting_; }
  std::string reason() const override { return "no CUPS library (libcups.so.2)"; }

 private:
  std::string setting_;
};

}  // namespace

std::optional<std::chrono::seconds> wait_limit_from(std::string_view text) {
  // Four characters are enough for 3600 and keep the sum at 9999 or less, so it cannot overflow.
  // "0010" gives 10; "3601" passes here and fails the range check below.
  if (text.empty() || text.size() > 4) return std::nullopt;
  long seconds = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds < 1 || seconds > kLongestLimit.count()) return std::nullopt;
  return std::chrono::seconds(seconds);
}

PrinterSettings printer_settings_from_environment() {
  PrinterSettings settings;
  if (const char* printer = std::getenv("QUELB_PRINTER")) settings.printer = printer;
  const char* name = "QUELB_PRINTER_TIMEOUT";
  const char* limit = std::getenv(name);
  // The assignment inside the call keeps `name` on the variable actually read, for the message
  // below. A first variable that is set but empty still counts as set: the second is not read and
  // the empty value is reported as ignored.
  if (limit == nullptr) limit = std::getenv(name = "QUELB_CUPS_TIMEOUT");
  if (limit == nullptr) return settings;
  if (const std::optional<std::chrono::seconds> seconds = wait_limit_from(limit)) {
    settings.wait_limit = *seconds;
    return settings;
  }
  std::string shown(limit);
  if (shown.size() > kShownSetting) shown = shown.substr(0, kShownSetting) + "...";
  settings.ignored = std::string(name) + "=" + shown +
                     " ignored: not a whole number of seconds from 1 to " +
                     std::to_string(kLongestLimit.count()) + "; the limit is " +
                     std::to_string(kDefaultWaitLimit.count()) + " s";
  return settings;
}

SystemPrinter::Choice SystemPrinter::choose() const {
  const std::string& setting = settings_.printer;
  const PrinterWaits waits = this->waits();
  if (setting.starts_with(kCupsPrefix)) {
    const CupsLibrary* cups = load_cups_();
    if (cups == nullptr) return {std::make_unique<MissingPrinter>(setting), "", 0};
    // "cups:office/draft" hands on "office/draft", and a bare "cups:" an empty name.
    return {std::make_unique<CupsPrinterDevice>(
                *cups, std::string_view(setting).substr(kCupsPrefix.size()), waits),
            "", 0};
  }
  if (!setting.empty()) return {std::make_unique<LinuxPrinterDevice>(setting, waits), "", 0};
  std::string why_not_cups = "no CUPS library";
  if (const CupsLibrary* cups = load_cups_()) {
    auto by_default = std::make_unique<CupsPrinterDevice>(*cups, "", waits);
    const int error = by_default->find();
    // EINTR ends the choice instead of falling back to the parallel port: the device is kept and
    // open() returns the error. Any other error becomes the note on the fallback path.
    if (error == 0 || error == EINTR) return {std::move(by_default), "", error};
    why_not_cups = by_default->reason();
  }
  return {std::make_unique<LinuxPrinterDevice>(kDefaultPrinterPath, waits),
          " (no default CUPS destination: " + why_not_cups + ")", 0};
}

std::string SystemPrinter::hint(const std::string& setting) const {
  // Only a bare name can earn the hint; a setting with a slash is taken for a path, and no CUPS
  // library is loaded for it.
  if (setting.find('/') != std::string::npos) return "";
  const CupsLibrary* cups = load_cups_();
  if (cups == nullptr) return "";
  CupsPrinterDevice probe(*cups, setting, waits());
  if (probe.find() != 0) return "";
  return " (did you mean cups:" + setting + "?)";
}

int SystemPrinter::noted(int error) {
  // A break is returned but not recorded, so it alone leaves fault() empty. The flag is never
  // cleared, so a later success does not hide an earlier failure.
  if (error != 0 && error != EINTR) failed_ = true;
  return error;
}

std::string SystemPrinter::fault() const {
  if (!failed_) return "";
  // A set flag implies a device, since noted() only sees results of the device's own steps. With
  // the setting "laser" the line can read "printer laser: No such file or directory (did you mean
  // cups:laser?)".
  return "printer " + chosen_.device->destination() + chosen_.note + ": " +
         chosen_.device->reason() + hint_;
}

int SystemPrinter::open() {
  if (!chosen_.device) {
    settings_ = printer_settings_from_environment();
    chosen_ = choose();
    if (chosen_.error != 0) return chosen_.error;
  }
  const int error = noted(chosen_.device->open());
  // The hint needs a path the user typed: the fallback path leaves the setting empty, and a cups:
  // value already names a destination.
  if (error == ENOENT && chosen_.device->kind() == console::PrinterKind::kDevice &&
      !settings_.printer.empty() && !settings_.printer.starts_with(kCupsPrefix)) {
    hint_ = hint(settings_.printer);
  }
  return error;
}

int SystemPrinter::write_byte(std::uint8_t byte) {
  // Needs an earlier open(), which makes the device.
  return noted(chosen_.device->write_byte(byte));
}

int SystemPrinter::finish() {
  // With no device chosen, nothing was printed, so finishing succeeds.
  return chosen_.device ? noted(chosen_.device->finish()) : 0;
}

void SystemPrinter::close() {
  if (chosen_.device) chosen_.device->close();
}

console::PrinterKind SystemPrinter::kind() const {
  return chosen_.device ? chosen_.device->kind() : console::PrinterKind::kDevice;
}

std::optional<console::PortStatus> SystemPrinter::port_status() const {
  return chosen_.device ? chosen_.device->port_status() : std::nullopt;
}

}  // namespace platform
