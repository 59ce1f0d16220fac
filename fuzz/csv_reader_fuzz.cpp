// The batch form on any input file: it reads every profile without a fault of its own, and no
// byte of what it writes is a control character other than the line end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/batch/batch_run.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/doubles.h"
#include "tests/support/string_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  quelb_test::StringFiles files = quelb_test::StringFiles::standard_input(input, 5);
  quelb_test::StringSink out, err;
  for (const auto format : {calc::batch::Format::kCsv, calc::batch::Format::kJson}) {
    calc::batch::BatchOptions options;
    options.format = format;
    const int status =
        calc::batch::run_batch(options, files, out, err, console::ShownCharset::kUtf8);
    FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  }
  check_no_control_characters(out.text + err.text);
  return 0;
}
