#include "calc/batch/batch_run.h"

#include <optional>

#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"
#include "calc/batch/shown_text.h"
#include "calc/batch/svg_plot.h"
#include "console/errors.h"

namespace calc::batch {

namespace {

constexpr int kSomeNotComputed = 1;
constexpr int kFileFailed = 2;

// Hands over the rows written so far before the input is waited for: each profile's row is
// out as soon as the profile has ended, however slowly the input comes.
class FlushingSource : public console::ByteSource {
 public:
  FlushingSource(console::ByteSource& in, console::ByteSink& out) : in_(in), out_(out) {}
  std::size_t read(char* buf, std::size_t size) override {
    out_.flush();
    return in_.read(buf, size);
  }

 private:
  console::ByteSource& in_;
  console::ByteSink& out_;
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
    FlushingSource in(source, out_);
    try {
      ProfileReader reader(in);
      if (!writer_) {
        writer_.emplace(out_, options_.format, reader.separator(), reader.decimal_mark());
        writer_->header();
      }
      while (reader.next(profile_))
        write(profile_);
    } catch (const HeaderFault& fault) {
      file_failed(name, fault.reason);
    } catch (const console::ReadFault& fault) {
      file_failed(name, fault.reason);
    }
  }

  void write(const ProfileInput& in) {
    ResultRow row;
    row.profile = in.name;
    row.N = in.rows;
    std::string status = "ok";
    if (!in.fault.empty()) {
      status = "error: " + in.fault;
    } else {
      row.H = in.H;
      row.B = in.B;
      row.Z = in.Z;
      const ProfileResult result = compute_profile(in);
      if (result.error != 0) {
        status = "error " + std::to_string(result.error) + ": " +
                 std::string(console::message_catalogue(result.error));
      } else {
        row.VM = result.VM;
        row.ALFA = result.ALFA;
        row.BETA = result.BETA;
        row.covered = result.covered;
        if (plot_) plot_->add(in, result);
      }
    }
    if (status != "ok" && status_ == 0) status_ = kSomeNotComputed;
    row.status = status;
    writer_->row(row);
  }

  int status() const { return status_; }
  void draw() { plot_.emplace(); }
  const SvgPlot* plot() const { return plot_ ? &*plot_ : nullptr; }

 private:
  const BatchOptions& options_;
  console::ByteSink& out_;
  console::ByteSink& err_;
  std::optional<ResultWriter> writer_;
  std::optional<SvgPlot> plot_;
  ProfileInput profile_;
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
    run.draw();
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
