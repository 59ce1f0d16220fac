#include "calc/batch/batch_run.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "calc/batch/csv/text_encoding.h"
#include "calc/batch/profile_pool.h"
#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_work.h"
#include "calc/batch/svg_plot.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

constexpr int kSomeNotComputed = 1;
constexpr int kFileFailed = 2;

// A file as the lines on standard error and the places in reasons name it.
std::string_view shown_name(const std::string& name) {
  return name == "-" ? std::string_view("standard input") : std::string_view(name);
}

// Hands over the rows of every profile read so far before the input is waited for: each
// profile's row is out as soon as the profile has ended, however slowly the input comes. Input
// that is there already (a file, a pipe that holds more) is read on at once.
class FlushingSource : public console::ByteSource {
 public:
  FlushingSource(console::ByteSource& in, console::ByteSink& out, std::function<void()> finish)
      : in_(in), out_(out), finish_(std::move(finish)) {}
  std::size_t read(char* buf, std::size_t size) override {
    if (in_.would_wait()) {
      finish_();
      out_.flush();
    }
    return in_.read(buf, size);
  }

 private:
  console::ByteSource& in_;
  console::ByteSink& out_;
  std::function<void()> finish_;
};

class Run {
 public:
  Run(const BatchOptions& options, console::ByteSink& out, console::ByteSink& err,
      console::ShownCharset err_charset)
      : options_(options), out_(out), err_(err), err_charset_(err_charset) {
    if (options.extrapolate) full_depth_ = FullDepthChoice{options.methods, options.exponent};
  }

  // The system's reason for a file that cannot be read or written.
  void file_failed(const std::string& name, std::string_view reason) {
    err_.write(console::program_line(std::string(shown_name(name)) + ": " + std::string(reason),
                                     err_charset_));
    status_ = kFileFailed;
  }

  // "quelb: FILE: REASON" on standard error, the reason the program's own words with any text
  // from the file in them shown already.
  void tell(const std::string& name, std::string_view reason) {
    err_.write(console::program_said(console::shown(shown_name(name)) + ": " + std::string(reason),
                                     err_charset_));
  }

  void read_file(const std::string& name, console::ByteSource& source) {
    FlushingSource in(source, out_, [this] { write_finished(true); });
    Utf8Text text(in, [this, &name](std::string_view reason) { tell(name, reason); });
    try {
      // Reasons name the file when the run reads more than one.
      ProfileReader reader(text,
                           options_.files.size() > 1 ? console::shown(shown_name(name)) + " " : "");
      if (!writer_) {
        writer_.emplace(options_.format, reader.separator(), reader.decimal_mark(),
                        options_.extrapolate);
        out_.write(writer_->header());
        shown_mark_ = options_.format == Format::kJson ? '.' : reader.decimal_mark();
        if (const unsigned jobs = std::min(options_.jobs, kMostJobs); jobs > 1)
          pool_.emplace(jobs, *writer_, full_depth());
      }
      reader.set_shown_mark(shown_mark_);
      while (reader.next(profile_)) {
        if (!pool_) {
          write(work_on_profile(profile_, *writer_, full_depth()));
          continue;
        }
        pool_->submit(profile_);
        write_finished(false);
      }
      write_finished(true);
    } catch (const HeaderFault& fault) {
      write_finished(true);
      tell(name, fault.reason);
      status_ = kFileFailed;
    } catch (const console::ReadFault& fault) {
      write_finished(true);
      file_failed(name, fault.reason);
    }
  }

  // Writes the rows of the profiles worked on, oldest first: all of them when `all`, else
  // those already done (and the oldest, waited for, while too many are in flight).
  void write_finished(bool all) {
    if (!pool_) return;
    while (const ProfileRow* done = pool_->take(all || pool_->full()))
      write(*done);
  }

  void write(const ProfileRow& done) {
    if (done.outcome != Outcome::kComputed && status_ == 0) status_ = kSomeNotComputed;
    if (plot_) {
      if (done.outcome == Outcome::kComputed) {
        plot_->add(done.in, done.result);
      } else {
        plot_->add_failed(done.in.name);
      }
    }
    out_.write(done.line);
  }

  int status() const { return status_; }
  // The laws of the zones with --extrapolate, else none.
  const FullDepthChoice* full_depth() const { return full_depth_ ? &*full_depth_ : nullptr; }
  // From now on the computed profiles are drawn as well.
  void start_plot() { plot_.emplace(full_depth_ ? std::optional(*full_depth_) : std::nullopt); }
  const SvgPlot* plot() const { return plot_ ? &*plot_ : nullptr; }

 private:
  const BatchOptions& options_;
  std::optional<FullDepthChoice> full_depth_;
  console::ByteSink& out_;
  console::ByteSink& err_;
  console::ShownCharset err_charset_;
  std::optional<ResultWriter> writer_;
  char shown_mark_ = '.';
  std::optional<SvgPlot> plot_;
  ProfileText profile_;
  std::optional<ProfilePool> pool_;  // none on one thread
  int status_ = 0;
};

}  // namespace

int run_batch(const BatchOptions& options, BatchFiles& files, console::ByteSink& out,
              console::ByteSink& err, console::ShownCharset err_charset) {
  Run run(options, out, err, err_charset);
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
  out.flush();
  int status = run.status();
  if (plot_file) {
    if (const std::string reason = plot_file->finish(run.plot()->picture()); !reason.empty()) {
      run.file_failed(options.plot, reason);
      status = kFileFailed;
    }
  }
  err.flush();
  return status;
}

}  // namespace calc::batch
