/*
 * Drives a batch run from the first open to the exit status. run_files opens each source and
 * passes it to the FileRun, which does the reading and keeps the status that is returned at the
 * end. An input that cannot be opened costs only itself, while a plot file that cannot be created
 * ends the run before any input is read.
 */
#include "calc/batch/file_run.h"

#include <memory>
#include <vector>

namespace calc::batch {

void FileRun::file_failed(const std::string& name, std::string_view reason) {
  err_.write(console::program_line(std::string(shown_name(name)) + ": " + std::string(reason),
                                   err_charset_));
  // Set without a test because 2 outranks the 1 of row_failed, which is stored only over a 0.
  status_ = kFileFailed;
}

// Leaves the status alone, unlike file_failed; the caller records the failure with row_failed or
// header_failed.
void FileRun::tell(const std::string& name, std::string_view reason) {
  err_.write(console::program_said(console::shown(shown_name(name)) + ": " + std::string(reason),
                                   err_charset_));
}

int run_files(const BatchOptions& options, BatchFiles& files, FileRun& run, console::ByteSink& out,
              console::ByteSink& err) {
  std::unique_ptr<PlotFile> plot_file;
  if (!options.plot.empty()) {
    std::string reason;
    plot_file = files.create(options.plot, reason);
    if (!plot_file) {
      run.file_failed(options.plot, reason);
      err.flush();
      return kFileFailed;
    }
    run.start_plot();
  }
  const std::vector<std::string> standard_input{"-"};
  for (const std::string& name : options.files.empty() ? standard_input : options.files) {
    std::string reason;
    const std::unique_ptr<console::ByteSource> source = files.open(name, reason);
    if (!source) {
      run.file_failed(name, reason);
      continue;
    }
    run.read_file(name, *source);
  }
  // The rows go out before the picture is written; `err` is flushed last so that a failure of
  // finish is included.
  out.flush();
  if (plot_file) {
    if (const std::string reason = plot_file->finish(run.picture()); !reason.empty())
      run.file_failed(options.plot, reason);
  }
  err.flush();
  return run.status();
}

}  // namespace calc::batch
