#include "calc/batch/batch_run.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "calc/batch/profile_pool.h"
#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_work.h"
#include "calc/batch/shown_text.h"
#include "calc/batch/svg_plot.h"

namespace calc::batch {

namespace {

constexpr int kSomeNotComputed = 1;
constexpr int kFileFailed = 2;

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
  Run(const BatchOptions& options, console::ByteSink& out, console::ByteSink& err)
      : options_(options), out_(out), err_(err) {}

  void file_failed(const std::string& name, std::string_view reason) {
    std::string line = "quelb: ";
    append_shown(line, name == "-" ? std::string_view("standard input") : name);
    line += ": ";
    append_shown(line, reason);
    line += '\n';
    err_.write(line);
    status_ = kFileFailed;
  }

  void read_file(const std::string& name, console::ByteSource& source) {
    FlushingSource in(source, out_, [this] { write_finished(true); });
    try {
      ProfileReader reader(in);
      if (!writer_) {
        writer_.emplace(options_.format, reader.separator(), reader.decimal_mark());
        out_.write(writer_->header());
        if (const unsigned jobs = std::min(options_.jobs, kMostJobs); jobs > 1)
          pool_.emplace(jobs, *writer_);
      }
      while (reader.next(profile_)) {
        if (!pool_) {
          write(work_on_profile(profile_, *writer_));
          continue;
        }
        pool_->submit(profile_);
        write_finished(false);
      }
      write_finished(true);
    } catch (const HeaderFault& fault) {
      write_finished(true);
      file_failed(name, fault.reason);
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
    if (plot_ && done.outcome == Outcome::kComputed) plot_->add(done.in, done.result);
    out_.write(done.line);
  }

  int status() const { return status_; }
  // From now on the computed profiles are drawn as well.
  void start_plot() { plot_.emplace(); }
  const SvgPlot* plot() const { return plot_ ? &*plot_ : nullptr; }

 private:
  const BatchOptions& options_;
  console::ByteSink& out_;
  console::ByteSink& err_;
  std::optional<ResultWriter> writer_;
  std::optional<SvgPlot> plot_;
  ProfileText profile_;
  std::optional<ProfilePool> pool_;  // none on one thread
  int status_ = 0;
};

}  // namespace

int run_batch(const BatchOptions& options, BatchFiles& files, console::ByteSink& out,
              console::ByteSink& err) {
  Run run(options, out, err);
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
