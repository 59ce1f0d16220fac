/*
 * Turns error codes into texts through one fixed table and ends a run by throwing ProgramEnding. A
 * raised error goes first to the calling thread's hook, if one is set; a normal end and a break
 * bypass the hook and carry a default place.
 */
#include "console/errors.h"

#include <array>
#include <cstdint>

#include "console/service_call.h"

namespace console {

namespace {

struct Entry {
  std::uint16_t code;
  std::string_view text;
};

// The blanks at the start and end of the report fragments belong to the texts.
constexpr std::array kCatalogue{
    Entry{0x1005, "Illegal function call"},
    Entry{0x1006, "Overflow"},
    Entry{0x1009, "Subscript out of range"},
    Entry{0x100B, "Division by zero"},
    Entry{0x100D, "Type mismatch"},
    Entry{0x1018, "Device timeout"},
    Entry{0x1019, "Device fault"},
    Entry{0x101B, "Out of paper"},
    Entry{0x1039, "Device I/O error"},
    Entry{0x103D, "Disk full"},
    Entry{0x103E, "Input past end of file"},
    Entry{0x1044, "Device unavailable"},
    Entry{0x1046, "Permission denied"},
    Entry{0x1047, "Disk not ready"},
    Entry{0x1048, "Disk-media error"},
    Entry{0x10FF, "Unprintable error"},
    Entry{0x8000, "Redo from start"},
    Entry{0x8007, "Hit any key to return to system"},
    Entry{0x8008, " in "},
    Entry{0x800B, "module "},
    Entry{0x800C, " at address "},
    Entry{0x800D, "*Break*"},
    Entry{0x9800, "Requires DOS 2.10 or later"},
    Entry{0x9802, "Out of memory"},
};

}  // namespace

thread_local constinit InputErrorHook input_error_hook = nullptr;

std::string_view message_catalogue(std::uint16_t code) {
  // A bare number moves into group 0x10, so 11 becomes 0x100B and finds "Division by zero".
  if ((code >> 8) == 0) code = static_cast<std::uint16_t>(0x1000 | code);
  for (const Entry& e : kCatalogue) {
    if (e.code == code) return e.text;
  }
  // The recursion stops after one step because 0x10FF has its own entry; without that entry it
  // would never end.
  return message_catalogue(kMsgUnprintable);
}

void raise_error(std::uint16_t code) {
  if (input_error_hook != nullptr) {
    input_error_hook(code);
  }
  // The place is read before the throw starts to unwind the calls it describes.
  throw ProgramEnding{code, place_of_call_in_progress()};
}

void end_program() {
  throw ProgramEnding{0, {}};
}

void break_program() {
  throw ProgramEnding{kMsgBreak, {}};
}

}  // namespace console
