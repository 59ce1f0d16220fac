// --section on any input file: it reads every section without a fault of its own, no byte of
// what it writes is a control character other than the line end, and no number it writes is
// NaN or infinite.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/batch/batch_run.h"
#include "calc/section/section_run.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/doubles.h"
#include "tests/support/string_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  quelb_test::StringFiles files = quelb_test::StringFiles::standard_input(input, 5);
  quelb_test::StringSink out, err;
  // The laws chosen by the input's length: each is reached from every seed by a byte more.
  calc::batch::BatchOptions options;
  options.section = true;
  options.methods = {static_cast<calc::zones::Top>(size % 3),
                     static_cast<calc::zones::Bottom>(size / 3 % 2)};
  options.exponent.fit = size % 2 == 0;
  for (const auto format : {calc::batch::Format::kCsv, calc::batch::Format::kJson}) {
    options.format = format;
    const int status =
        calc::section::run_sections(options, files, out, err, console::ShownCharset::kUtf8);
    FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  }
  check_no_control_characters(out.text + err.text);
  // Each number of the JSON rows (the CSV's are the same) is null or digits: never NaN or
  // infinite. Inside a string a quote is escaped, so ,"KEY": stands only before a value.
  for (const std::string_view key : {"width", "area", "Q", "V", "ALFA", "BETA", "ALFA_across",
                                     "max_panel_share", "u_Q", "u_ALFA", "u_BETA"}) {
    const std::string at = ",\"" + std::string(key) + "\":";
    for (std::size_t k = out.text.find(at); k != std::string::npos; k = out.text.find(at, k + 1)) {
      const std::string_view value = std::string_view(out.text).substr(k + at.size());
      const std::string_view number = value.substr(0, value.find_first_of(",}"));
      FUZZ_CHECK(number == "null" ||
                 number.find_first_not_of("0123456789.E+-") == std::string_view::npos);
    }
  }
  return 0;
}
