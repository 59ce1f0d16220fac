/*
 * Turns a system error number into one of the program's printer errors, using one switch for a
 * device's writes and one for a spooler's opening. The number matters only in those two cases; a
 * device's opening and a spooler's sending have a fixed result.
 */
#include "console/printer_errors.h"

#include <cerrno>

#include "console/errors.h"

namespace console {

namespace {

std::uint16_t device_write_error(int system_error, std::optional<PortStatus> port) {
  switch (system_error) {
    case ENOSPC:
      return kErrOutOfPaper;
    case EIO:
      if (port) {
        // Out of paper wins over off line: a printer without paper often deselects itself.
        if (port->out_of_paper) return kErrOutOfPaper;
        if (!port->selected) return kErrDeviceTimeout;
      }
      // Reached without a port status, or when the status shows paper and a selected printer.
      return kErrDeviceFault;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two values differ, because equal case labels in one switch are an
    // error.
    case EWOULDBLOCK:
#endif
    case ETIMEDOUT:
      return kErrDeviceTimeout;
    case EBUSY:
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case ENXIO:
    case ENODEV:
      return kErrDeviceUnavailable;
    default:
      return kErrDeviceIoError;
  }
}

std::uint16_t spooler_open_error(int system_error) {
  switch (system_error) {
    case EACCES:
    case EPERM:
      return kErrPermissionDenied;
    case EAGAIN:
      return kErrDeviceTimeout;
    default:
      return kErrDeviceUnavailable;
  }
}

}  // namespace

std::uint16_t printer_error(PrinterKind kind, PrinterStep step, int system_error,
                            std::optional<PortStatus> port) {
  if (kind == PrinterKind::kSpooler) {
    return step == PrinterStep::kOpen ? spooler_open_error(system_error) : kErrDeviceIoError;
  }
  return step == PrinterStep::kOpen ? kErrDeviceUnavailable
                                    : device_write_error(system_error, port);
}

}  // namespace console
