#include "calc/batch/batch_run.h"

#include <functional>
#include <optional>
#include <utility>

#include "calc/batch/csv/text_encoding.h"
#include "calc/batch/profile_pool.h"
#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"
#include "calc/batch/svg_plot.h"
#include "console/errors.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

constexpr int kSomeNotComputed = 1;
constexpr int kFileFailed = 2;

// A file as the lines on standard error and the places in reasons name it.
std::string_view shown_name(const std::string& name) {
  return name == "-" ? std::string_view("standard input") : std::string_view(name);
}

std::optional<FullDepthChoice> full_depth_choice(const BatchOptions& options) {
  if (!options.extrapolate) return std::nullopt;
  return FullDepthChoice{options.methods, options.exponent};
}

// A profile's columns over the whole depth, when it was extended.
std::optional<FullDepthColumns> full_depth_columns(const ProfileInput& in,
                                                   const ProfileResult& result,
                                                   zones::Top chosen_top) {
  if (!result.full || result.full->failure) return std::nullopt;
  const zones::Extrapolation& x = *result.full;
  FullDepthColumns c;
  // The top law taken: the constant one where 3-point had too few points, unless there is no
  // top zone at all.
  c.top = zones::top_name(x.laws.highest < in.H ? x.laws.top : chosen_top);
  c.bottom = zones::bottom_name(x.laws.bottom);
  c.exponent = x.exponent;
  c.VM = x.full.VM;
  c.ALFA = x.full.ALFA;
  c.BETA = x.full.BETA;
  c.Q = x.full.Q;
  if (x.spread) {
    c.u_VM = x.spread->u_VM;
    c.u_ALFA = x.spread->u_ALFA;
    c.u_BETA = x.spread->u_BETA;
  }
  return c;
}

// Hands over the rows of every profile read so far before the input is waited for: each
// profile's row is out as soon as the profile has ended, however slowly the input comes.
class FlushingSource : public console::ByteSource {
 public:
  FlushingSource(console::ByteSource& in, console::ByteSink& out, std::function<void()> finish)
      : in_(in), out_(out), finish_(std::move(finish)) {}
  std::size_t read(char* buf, std::size_t size) override {
    finish_();
    out_.flush();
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
      : options_(options),
        out_(out),
        err_(err),
        err_charset_(err_charset),
        pool_(ProfilePool::workers_for_this_machine(), full_depth_choice(options)) {}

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
        writer_.emplace(out_, options_.format, reader.separator(), reader.decimal_mark(),
                        options_.extrapolate);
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
      status_ = kFileFailed;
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
    std::optional<FullDepthColumns> full;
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
        full = full_depth_columns(in, result, options_.methods.top);
        if (plot_) plot_->add(in, result);
      }
    }
    if (row.outcome != Outcome::kComputed && plot_) plot_->add_failed(in.name);
    if (row.outcome != Outcome::kComputed && status_ == 0) status_ = kSomeNotComputed;
    row.status = status;
    row.full = full ? &*full : nullptr;
    writer_->row(row);
  }

  int status() const { return status_; }
  // From now on the computed profiles are drawn as well.
  void start_plot() { plot_.emplace(full_depth_choice(options_)); }
  const SvgPlot* plot() const { return plot_ ? &*plot_ : nullptr; }

 private:
  const BatchOptions& options_;
  console::ByteSink& out_;
  console::ByteSink& err_;
  console::ShownCharset err_charset_;
  std::optional<ResultWriter> writer_;
  char shown_mark_ = '.';
  std::optional<SvgPlot> plot_;
  ProfileInput profile_;
  ProfilePool pool_;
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
