#include "console/service_call.h"

#include <cstdint>

namespace console {

thread_local constinit CallPlace g_call_in_progress;

// The linker's symbol for the first byte of the program image; offsets from it are the same on
// every run of one binary, wherever the system loads it.
extern "C" const char __executable_start;

// The return address is the place only when this is a call of its own: g++ is told to keep it
// out of every optimisation across calls, clang (which has no such attribute) not to inline it.
#if __has_cpp_attribute(gnu::noipa)
[[gnu::noipa]]
#else
[[gnu::noinline]]
#endif
CallPlace
CallPlace::here() {
  CallPlace place;
  place.address_ = __builtin_return_address(0);
  return place;
}

Place place_of_call_in_progress() {
  const auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
  const auto site = reinterpret_cast<std::uintptr_t>(g_call_in_progress.address());
  if (site < base) return Place{};
  const std::uintptr_t offset = site - base;
  // The image offset split as a 64 KB segment number and the offset inside that segment.
  return Place{static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset)};
}

}  // namespace console
