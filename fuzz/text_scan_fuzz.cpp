// scan_text on any answer line: the text is a piece of the line, quoted or cut at a comma.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/numbers/number_scan.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const console::TextScan scan = console::scan_text(line);
  FUZZ_CHECK(scan.stop <= line.size());
  if (scan.stop < line.size()) {
    const char c = line[scan.stop];
    FUZZ_CHECK(c != ' ' && c != '\t' && c != '\n');
  }
  FUZZ_CHECK(scan.text.size() <= line.size());
  FUZZ_CHECK(line.find(scan.text) != std::string_view::npos);
  const std::size_t start = line.find_first_not_of(" \t\n");
  const bool quoted = start != std::string_view::npos && line[start] == '"';
  if (quoted) {
    FUZZ_CHECK(scan.text.find('"') == std::string::npos);
  } else {
    FUZZ_CHECK(scan.text.find(',') == std::string::npos);
    FUZZ_CHECK(scan.text.empty() || scan.text.back() != ' ');
  }
  return 0;
}
