#pragma once
// How a printer's failures become the program's errors. A device says what went wrong in the
// system's own terms, an error number (and, for a parallel port, its status lines); which of
// the printer errors that is, is decided here.

#include <cstdint>
#include <optional>

namespace console {

// What the printer is, as far as sorting its failures goes.
enum class PrinterKind : std::uint8_t {
  kDevice,   // written byte by byte: a port, a terminal line, a FIFO
  kSpooler,  // a scheduler that takes the copy as a job
};

// The step that failed: opening the printer, or sending the copy (each byte, and handing the
// copy over at the end).
enum class PrinterStep : std::uint8_t { kOpen, kSend };

// A parallel port's status lines after a failed write.
struct PortStatus {
  bool out_of_paper = false;
  bool selected = true;  // on line
};

// The error number (24, 25, 27, 57, 68, 70) of a failure with the system's error number
// `system_error`:
//   a device that cannot be opened is 68; a failed write is sorted by its error number, the
//   port's status refining an I/O error (out of paper 27, off line 24);
//   a spooler that refuses credentials is 70 and one that does not accept jobs 24, anything
//   else 68 while there is no job, and every failure of sending the copy is 57.
std::uint16_t printer_error(PrinterKind kind, PrinterStep step, int system_error,
                            std::optional<PortStatus> port = std::nullopt);

}  // namespace console
