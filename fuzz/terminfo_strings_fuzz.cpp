// A terminfo string from any entry (TERMINFO may point anywhere), as the program takes it:
// padding taken out, the checks on what may be sent and what may be filled in, then the
// parameters put in by the terminfo library (when it can be opened) and by the built-in set's
// forms. Nothing faults, a string that could take a string parameter never reaches the
// library, and what the library gives is sent only when it is a plausible sequence.
//
// Input: two bytes for the parameters, then the string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/terminfo/terminfo_library.h"
#include "platform/terminfo/terminfo_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view cap(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string stripped = platform::strip_padding(cap);
  FUZZ_CHECK(stripped.size() <= cap.size());
  // The built-in forms write at most one number of at most 11 characters for each %d.
  const std::string built_in = platform::expand_capability(nullptr, stripped, data[0], data[1]);
  FUZZ_CHECK(built_in.size() <= 12 * stripped.size());
  if (const platform::TerminfoLibrary* library = platform::terminfo_library()) {
    const std::string filled = platform::expand_capability(library, stripped, data[0], data[1]);
    FUZZ_CHECK(platform::plausible_sequence(filled));
    if (!platform::takes_numbers_only(stripped)) FUZZ_CHECK(filled.empty());
  }
  return 0;
}
