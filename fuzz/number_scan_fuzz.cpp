// scan_number on any answer line: it reports every failure in its result and never raises.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/numbers/number_scan.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const console::NumberScan scan = console::scan_number(line);
  FUZZ_CHECK(scan.error == 0 || scan.error == 6 || scan.error == 13);
  if (scan.error != 0) return 0;
  FUZZ_CHECK(scan.stop <= line.size());
  FUZZ_CHECK(std::isfinite(scan.value));
  if (scan.value == 0.0f) FUZZ_CHECK(!std::signbit(scan.value));
  if (scan.stop < line.size()) {
    const char c = line[scan.stop];
    FUZZ_CHECK(c != ' ' && c != '\t' && c != '\n');
  }
  return 0;
}
