#include "calc/batch/batch_run.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "calc/batch/csv/text_encoding.h"
#include "calc/batch/file_run.h"
#include "calc/batch/profile_pool.h"
#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_work.h"
#include "calc/batch/svg_plot.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

class Run : public FileRun {
 public:
  Run(const BatchOptions& options, console::ByteSink& out, console::ByteSink& err,
      console::ShownCharset err_charset)
      : FileRun(err, err_charset), options_(options), out_(out) {
    if (options.extrapolate) full_depth_ = FullDepthChoice{options.methods, options.exponent};
  }

  void read_file(const std::string& name, console::ByteSource& source) override {
    FlushingSource in(source, out_, [this] { write_finished(true); });
    Utf8Text text(in, [this, &name](std::string_view reason) { tell(name, reason); });
    try {
      // Reasons name the file when the run reads more than one.
      ProfileReader reader(text, place_name(options_, name));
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
      header_failed();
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
    if (done.outcome != Outcome::kComputed) row_failed();
    if (plot_) {
      if (done.outcome == Outcome::kComputed) {
        plot_->add(done.in, done.result);
      } else {
        plot_->add_failed(done.in.name);
      }
    }
    out_.write(done.line);
  }

  // The laws of the zones with --extrapolate, else none.
  const FullDepthChoice* full_depth() const { return full_depth_ ? &*full_depth_ : nullptr; }
  // From now on the computed profiles are drawn as well.
  void start_plot() override {
    plot_.emplace(full_depth_ ? std::optional(*full_depth_) : std::nullopt);
  }
  std::string picture() const override { return plot_ ? plot_->picture() : std::string(); }

 private:
  const BatchOptions& options_;
  std::optional<FullDepthChoice> full_depth_;
  console::ByteSink& out_;
  std::optional<ResultWriter> writer_;
  char shown_mark_ = '.';
  std::optional<SvgPlot> plot_;
  ProfileText profile_;
  std::optional<ProfilePool> pool_;  // none on one thread
};

}  // namespace

int run_batch(const BatchOptions& options, BatchFiles& files, console::ByteSink& out,
              console::ByteSink& err, console::ShownCharset err_charset) {
  Run run(options, out, err, err_charset);
  return run_files(options, files, run, out, err);
}

}  // namespace calc::batch
