#pragma once
// The batch form: quelb --batch [--extrapolate[=TOP/BOTTOM] [--exponent M|fit]]
// [--format csv|json] [--plot FILE.svg] [--jobs N] [FILE...]. Reads the profiles of each file
// in turn (standard input for "-" or when no file is named), computes each as the dialogue
// would (on `jobs` threads, calc/batch/profile_pool.h) and writes the rows in input order, each
// at the latest when more input is waited for, keeping a bounded number in flight. The rows are
// the same bytes whatever the number of threads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/batch/result_writer.h"
#include "calc/zones/zone_options.h"
#include "console/byte_sink.h"
#include "console/byte_source.h"
#include "console/shown_text.h"

namespace calc::batch {

// The most threads a run works on.
inline constexpr unsigned kMostJobs = 64;

struct BatchOptions {
  Format format = Format::kCsv;
  std::string plot;                // the picture's file, or empty for none
  std::vector<std::string> files;  // none: standard input
  // The threads the profiles are worked on: 1 reads, computes and writes on the caller's
  // thread alone, more have workers beside it (at most kMostJobs in all). 0 stands for the
  // processors the process may use, which the program's entry finds (run_batch takes 0 as 1).
  // A gauging's sections are computed on the caller's thread.
  unsigned jobs = 0;
  // --section: the rows are the verticals of gaugings, one row of results a section
  // (calc/section/section_run.h).
  bool section = false;
  // --extrapolate[=TOP/BOTTOM] and --exponent M|fit: the laws of the unmeasured zones. With
  // `extrapolate` each profile is also computed over its whole depth (calc/batch/full_depth.h);
  // a section's verticals always are, under these laws.
  bool extrapolate = false;
  zones::Methods methods;
  zones::Exponent exponent;
};

// A file the plot is written to, created before the first profile is read.
class PlotFile {
 public:
  virtual ~PlotFile() = default;
  // Writes the whole picture and closes the file; empty, or the system's reason of a failure.
  virtual std::string finish(std::string_view picture) = 0;
};

// Where files come from and go: the platform's in the program, strings in tests. Each leaves
// `reason` empty on success, else the system's reason.
class BatchFiles {
 public:
  virtual ~BatchFiles() = default;
  // "-" is standard input.
  virtual std::unique_ptr<console::ByteSource> open(const std::string& name,
                                                    std::string& reason) = 0;
  virtual std::unique_ptr<PlotFile> create(const std::string& name, std::string& reason) = 0;
};

// Runs the batch form and returns its exit status: 0 when every profile was computed, 1 when
// any was not, 2 when a file could not be read or the plot not written ("quelb: FILE: REASON"
// on `err`, shown for a reader in `err_charset`). A failure of `out` (console::OutputFault)
// ends the run at once and is left to the caller.
int run_batch(const BatchOptions& options, BatchFiles& files, console::ByteSink& out,
              console::ByteSink& err, console::ShownCharset err_charset);

}  // namespace calc::batch
