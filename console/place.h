#pragma once
// The place of a fault, as the error report prints it.

#include <cstdint>

namespace console {

// Printed as XXXX:XXXX: the first group locates the module, the second the call site of the
// service inside it (console/service_call.h notes it).
struct Place {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

}  // namespace console
