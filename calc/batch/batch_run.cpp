#include "calc/batch/batch_run.h"

#include <optional>
#include <utility>

#include "calc/batch/csv/text_encoding.h"
#include "calc/batch/file_run.h"
#include "calc/batch/profile_pool.h"
#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"
#include "calc/batch/svg_plot.h"
#include "console/errors.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

class Run : public FileRun {
 public:
  Run(const BatchOptions& options, console::ByteSink& out, console::ByteSink& err,
      console::ShownCharset err_charset)
      : FileRun(err, err_charset),
        options_(options),
        out_(out),
        pool_(ProfilePool::workers_for_this_machine()) {}

  void read_file(const std::string& name, console::ByteSource& source) override {
    FlushingSource in(source, out_, [this] { write_finished(true); });
    Utf8Text text(in, [this, &name](std::string_view reason) { tell(name, reason); });
    try {
      // Reasons name the file when the run reads more than one.
      ProfileReader reader(text, place_name(options_, name));
      if (!writer_) {
        writer_.emplace(out_, options_.format, reader.separator(), reader.decimal_mark());
        writer_->header();
        shown_mark_ = options_.format == Format::kJson ? '.' : reader.decimal_mark();
      }
      reader.set_shown_mark(shown_mark_);
      while (reader.next(profile_)) {
        pool_.submit(profile_);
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

  // Writes the rows of the profiles computed, oldest first: all of them when `all`, else those
  // already done (and the oldest, waited for, while too many are in flight).
  void write_finished(bool all) {
    while (std::optional<ProfilePool::Done> done =
               pool_.take(all || pool_.in_flight() >= ProfilePool::kWindow))
      write(done->in, done->result);
  }

  void write(const ProfileInput& in, const ProfileResult& result) {
    ResultRow row;
    row.profile = in.name;
    row.N = in.rows;
    if (in.H_read) row.H = in.H;
    if (in.B_read) row.B = in.B;
    if (in.Z_read) row.Z = in.Z;
    std::string status;
    if (!in.fault.empty()) {
      row.outcome = Outcome::kNotRead;
      status = "error: " + in.fault;
    } else if (!result.fault.empty()) {
      row.outcome = Outcome::kUnordered;
      status = "error: " + result.fault;
    } else {
      row.notes = result.notes;
      if (result.error != 0) {
        row.outcome = Outcome::kError;
        status = "error " + std::to_string(result.error) + ": " +
                 std::string(console::message_catalogue(result.error));
      } else {
        row.outcome = Outcome::kComputed;
        status = "ok";
        row.VM = result.VM;
        row.ALFA = result.ALFA;
        row.BETA = result.BETA;
        row.covered = result.covered;
        if (plot_) plot_->add(in, result);
      }
    }
    if (row.outcome != Outcome::kComputed && plot_) plot_->add_failed(in.name);
    if (row.outcome != Outcome::kComputed) row_failed();
    row.status = status;
    writer_->row(row);
  }

  // From now on the computed profiles are drawn as well.
  void start_plot() override { plot_.emplace(); }
  std::string picture() const override { return plot_ ? plot_->picture() : std::string(); }

 private:
  const BatchOptions& options_;
  console::ByteSink& out_;
  std::optional<ResultWriter> writer_;
  char shown_mark_ = '.';
  std::optional<SvgPlot> plot_;
  ProfileInput profile_;
  ProfilePool pool_;
};

}  // namespace

int run_batch(const BatchOptions& options, BatchFiles& files, console::ByteSink& out,
              console::ByteSink& err, console::ShownCharset err_charset) {
  Run run(options, out, err, err_charset);
  return run_files(options, files, run, out, err);
}

}  // namespace calc::batch
