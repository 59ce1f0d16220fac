// quelb: mean velocity and the Coriolis and Boussinesq coefficients of a measured velocity
// profile in a trapezoidal channel.
//
// A standard stream the program was started without is held first, so that nothing opened
// later is taken for it. The arguments come next: --help, --version and a refused command
// line end the run before anything else is touched. Start-up then finds where keys and screen
// come from (platform/console_io.h), sets up the printer channel closed, and runs the program.
// Every end comes back here and runs the exit steps: the program's own end as a return, the
// others (an error, the break key) through ProgramEnding; a failed write to a redirected
// standard output comes back as OutputFault. The terminal is handed back on every end; a
// printer that failed then says why on standard error.
//
// The batch form (--batch) never takes the terminal: it reads its files and writes standard
// output and standard error only.

#include <malloc.h>

#include <cstdlib>

#include "calc/arguments.h"
#include "calc/batch/batch_run.h"
#include "calc/dialogue.h"
#include "calc/section/section_run.h"
#include "console/console.h"
#include "platform/console_io.h"
#include "platform/input_file.h"
#include "platform/output_file.h"
#include "platform/printer/printer_choice.h"
#include "platform/printer/printer_device.h"
#include "platform/processors.h"
#include "platform/signals.h"
#include "platform/stdio.h"

namespace {

int run(console::Console& con, platform::ConsoleIo& io) {
  // Every stored number of the calculation, zero at the start of the run.
  calc::Profile profile{};
  try {
    return calc::run_to_end(con, profile);
  } catch (const console::OutputFault& fault) {
    // Standard output failed, in the run or in its ending: the terminal first, so that the
    // line on standard error is not drawn over.
    io.restore();
    return platform::report_output_fault(fault.system_error);
  }
}

// The batch form's files through the platform's.
class BatchFiles : public calc::batch::BatchFiles {
 public:
  std::unique_ptr<console::ByteSource> open(const std::string& name, std::string& reason) override {
    return platform::open_input(name, reason);
  }
  std::unique_ptr<calc::batch::PlotFile> create(const std::string& name,
                                                std::string& reason) override {
    struct Plot : calc::batch::PlotFile {
      explicit Plot(std::unique_ptr<platform::OutputFile> f) : file(std::move(f)) {}
      std::string finish(std::string_view picture) override { return file->finish(picture); }
      std::unique_ptr<platform::OutputFile> file;
    };
    std::unique_ptr<platform::OutputFile> file = platform::create_output(name, reason);
    if (!file) return nullptr;
    return std::make_unique<Plot>(std::move(file));
  }
};

int run_batch(calc::batch::BatchOptions options) {
  if (options.jobs == 0) options.jobs = platform::usable_processors();
  // On threads, a long field (up to a megabyte) is mapped and unmapped whole: no thread's
  // free store keeps the room of the longest it ever held.
  if (options.jobs > 1) mallopt(M_MMAP_THRESHOLD, 256 << 10);
  platform::install_signal_handlers();
  BatchFiles files;
  platform::BufferedFdSink out(1);
  platform::FdSink err(2);
  try {
    const console::ShownCharset charset = platform::standard_error_charset();
    if (options.section) return calc::section::run_sections(options, files, out, err, charset);
    return calc::batch::run_batch(options, files, out, err, charset);
  } catch (const console::OutputFault& fault) {
    return platform::report_output_fault(fault.system_error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::hold_standard_descriptors();
  const calc::CommandLine line = calc::parse_arguments({argv + (argc > 0), argv + argc});
  switch (line.action) {
    case calc::Action::kHelp:
    case calc::Action::kVersion:
      return platform::answer_command_line(line.text);
    case calc::Action::kRefusal:
      platform::report_line(line.text);
      return calc::kUsageStatus;
    case calc::Action::kBatch:
      return run_batch(line.batch_options);
    case calc::Action::kDialogue:
      break;
  }

  platform::install_signal_handlers();
  platform::add_signal_cleanup(platform::printer_emergency_close);
  platform::ConsoleIo io;
  platform::SystemPrinter printer([&io] { return io.keyboard().take_typed_break(); });
  console::Console con(console::Devices{
      .keyboard = io.keyboard(),
      .display = io.display(),
      .std_out = io.std_out(),
      .printer = printer,
      .stdin_redirected = io.stdin_redirected(),
      .stdout_redirected = io.stdout_redirected(),
      .answers_echoed = io.answers_echoed(),
  });
  con.echo_no87(std::getenv("NO87"));
  const int status = run(con, io);
  io.restore();
  // A printer setting that was ignored, and why the printer failed: behind the report and once
  // the terminal is handed back.
  if (!printer.ignored_setting().empty()) platform::report_line(printer.ignored_setting());
  if (const std::string fault = printer.fault(); !fault.empty()) platform::report_line(fault);
  return status;
}
