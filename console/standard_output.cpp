/*
 * Turns a failed write's errno into an exit status, and sends statement output to a byte sink
 * while counting columns by hand.
 */
#include "console/standard_output.h"

#include <cerrno>
#include <csignal>

#include "console/errors.h"

namespace console {

int output_fault_status(int system_error) {
  if (system_error == EPIPE) return 128 + SIGPIPE;
  const bool full = system_error == ENOSPC || system_error == EDQUOT || system_error == EFBIG;
  return full ? kErrDiskFull : kErrDeviceIoError;
}

void StreamDestination::write_char(std::uint8_t c) {
  const char byte = static_cast<char>(c);
  sink_.write(std::string_view(&byte, 1));
  ++column_;
}

void StreamDestination::write_run(std::string_view text) {
  sink_.write(text);
  // Each byte counts as one column: five bytes from column 1 leave 6, so columns_used() gives 5.
  column_ += static_cast<int>(text.size());
}

void StreamDestination::write_line_end() {
  sink_.write("\r\n");
  column_ = 1;
}

}  // namespace console
