#pragma once
// Run-time errors: the message catalogue, raising an error, and the ways a run ends.
//
// A service either completes or calls raise_error, which does not return. While a typed value is
// being converted the keyboard reader installs input_error_hook (its thread's own), and
// raise_error on that thread hands the code to it instead (the hook must not return either).
// Otherwise raise_error ends the run: it throws ProgramEnding, which the program's entry catches to
// write the report and run the exit steps. end_program and break_program end the run the same way.

#include <cstdint>
#include <string_view>

#include "console/place.h"

namespace console {

// Numbered errors (group 0x10 of the catalogue holds 0x1000 + number).
inline constexpr std::uint16_t kErrIllegalFunctionCall = 5;
inline constexpr std::uint16_t kErrOverflow = 6;
inline constexpr std::uint16_t kErrSubscriptOutOfRange = 9;
inline constexpr std::uint16_t kErrDivisionByZero = 11;
inline constexpr std::uint16_t kErrTypeMismatch = 13;
inline constexpr std::uint16_t kErrDeviceTimeout = 24;
inline constexpr std::uint16_t kErrDeviceFault = 25;
inline constexpr std::uint16_t kErrOutOfPaper = 27;
inline constexpr std::uint16_t kErrDeviceIoError = 57;
inline constexpr std::uint16_t kErrDiskFull = 61;
inline constexpr std::uint16_t kErrInputPastEnd = 62;
inline constexpr std::uint16_t kErrDeviceUnavailable = 68;
inline constexpr std::uint16_t kErrPermissionDenied = 70;
inline constexpr std::uint16_t kErrDiskNotReady = 71;
inline constexpr std::uint16_t kErrDiskMediaError = 72;

// Report texts and fixed prompts (group 0x80) and start-up faults (group 0x98).
inline constexpr std::uint16_t kMsgUnprintable = 0x10FF;
inline constexpr std::uint16_t kMsgRedoFromStart = 0x8000;
inline constexpr std::uint16_t kMsgHitAnyKey = 0x8007;
inline constexpr std::uint16_t kMsgIn = 0x8008;
inline constexpr std::uint16_t kMsgModule = 0x800B;
inline constexpr std::uint16_t kMsgAtAddress = 0x800C;
inline constexpr std::uint16_t kMsgBreak = 0x800D;
inline constexpr std::uint16_t kMsgRequiresDos = 0x9800;
inline constexpr std::uint16_t kMsgOutOfMemory = 0x9802;

inline constexpr std::uint16_t kGroupStartupFault = 0x98;

// The text of a code. A bare error number (high byte 0) is looked up in group 0x10; a code
// without an entry gives "Unprintable error".
std::string_view message_catalogue(std::uint16_t code);

// Thrown to end the run. error_code is 0 for a normal end, kMsgBreak after the break key, and
// the raised code after an error.
struct ProgramEnding {
  std::uint16_t error_code = 0;
  Place place;
};

// Thrown by standard output when a write to it fails (system_error is the system's error
// number): the run ends at once, with no report on the output that failed; the program's entry
// catches it, hands the terminal back and ends with the status the platform gives the failure.
struct OutputFault {
  int system_error = 0;
};

using InputErrorHook = void (*)(std::uint16_t code);
// Set only while a typed value is converted, by an InputErrorHookInstalled. Each thread has its
// own, as it has its own noted call place: an error raised on one thread never reaches a hook
// that another thread installed.
extern thread_local constinit InputErrorHook input_error_hook;

// Installs `hook` as this thread's input_error_hook for as long as it lives; the slot is empty
// again after, however the conversion ends.
class InputErrorHookInstalled {
 public:
  explicit InputErrorHookInstalled(InputErrorHook hook) { input_error_hook = hook; }
  ~InputErrorHookInstalled() { input_error_hook = nullptr; }
  InputErrorHookInstalled(const InputErrorHookInstalled&) = delete;
  InputErrorHookInstalled& operator=(const InputErrorHookInstalled&) = delete;
};

[[noreturn]] void raise_error(std::uint16_t code);
[[noreturn]] void end_program();
[[noreturn]] void break_program();

}  // namespace console
