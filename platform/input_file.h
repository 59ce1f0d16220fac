#pragma once
// A file read by name in pieces, or standard input.

#include <memory>
#include <string>

#include "console/byte_source.h"

namespace platform {

// The file `name` opened for reading, "-" standard input; null with the system's reason.
std::unique_ptr<console::ByteSource> open_input(const std::string& name, std::string& reason);

}  // namespace platform
