#pragma once
// A failed invariant in a fuzz target: the message and an abort, which libFuzzer records as a
// crash together with the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)

// What the batch form writes: no byte is a control character other than the line end and the
// tab.
inline void check_no_control_characters(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_CHECK(b >= 32 || b == '\n' || b == '\t');
    FUZZ_CHECK(b != 127);
  }
}
