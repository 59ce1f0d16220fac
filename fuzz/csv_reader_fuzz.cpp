// The batch form on any input file: it reads every profile without a fault of its own, and no
// byte of what it writes is a control character other than the line end; half the runs extend
// the profiles over their whole depth as well, the exponent fitted. It runs on one thread
// (--jobs 1): the rows are the same on any number (the tests hold them so), and threads started
// for every input would cost far more than the reading itself.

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
  // One run an input, its rows in the form its length chooses, and with the columns over the
  // whole depth or without: each is fuzzed, each input costing one run.
  calc::batch::BatchOptions options;
  options.format = size % 2 == 0 ? calc::batch::Format::kCsv : calc::batch::Format::kJson;
  options.extrapolate = size / 2 % 2 == 0;
  options.methods = {calc::zones::Top::kThreePoint, calc::zones::Bottom::kNoSlip};
  options.exponent.fit = true;
  options.jobs = 1;
  const int status = calc::batch::run_batch(options, files, out, err, console::ShownCharset::kUtf8);
  FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  check_no_control_characters(out.text + err.text);
  return 0;
}
