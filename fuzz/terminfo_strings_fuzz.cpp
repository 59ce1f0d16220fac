// A terminfo string from any entry (TERMINFO may point anywhere): padding is taken out and the
// parameters put in without a fault, and the result stays within a bound of the input.
//
// Input: two bytes for the parameters, then the string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/terminfo_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view cap(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string stripped = platform::strip_padding(cap);
  FUZZ_CHECK(stripped.size() <= cap.size());
  const std::string out = platform::expand_capability(stripped, data[0], data[1]);
  // A % sequence writes at most one number of at most 63 characters.
  FUZZ_CHECK(out.size() <= 64 * stripped.size());
  return 0;
}
