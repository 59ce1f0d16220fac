#pragma once
// What the batch form's two runs share, the profiles' (calc/batch/batch_run.h) and the
// sections' (calc/section/section_run.h): the plot's file created before the first file is
// read, each file read in turn (standard input for "-" or when no file is named), a file that
// cannot be read told on standard error, the picture written at the end, and the exit status.

#include <functional>
#include <string>
#include <string_view>

#include "calc/batch/batch_run.h"
#include "console/byte_sink.h"
#include "console/byte_source.h"
#include "console/shown_text.h"

namespace calc::batch {

inline constexpr int kSomeNotComputed = 1;
inline constexpr int kFileFailed = 2;

// Hands over the rows of everything read so far before the input is waited for (`finish`, when
// given, writes those not yet written, then `out` is flushed): each row is out as soon as its
// profile or section has ended, however slowly the input comes. Input that is there already (a
// file, a pipe that holds more) is read on at once.
class FlushingSource : public console::ByteSource {
 public:
  FlushingSource(console::ByteSource& in, console::ByteSink& out, std::function<void()> finish)
      : in_(in), out_(out), finish_(std::move(finish)) {}
  std::size_t read(char* buf, std::size_t size) override {
    if (in_.would_wait()) {
      if (finish_) finish_();
      out_.flush();
    }
    return in_.read(buf, size);
  }

 private:
  console::ByteSource& in_;
  console::ByteSink& out_;
  std::function<void()> finish_;
};

class FileRun {
 public:
  FileRun(console::ByteSink& err, console::ShownCharset err_charset)
      : err_(err), err_charset_(err_charset) {}
  virtual ~FileRun() = default;

  // Reads one file and writes the rows of what it holds.
  virtual void read_file(const std::string& name, console::ByteSource& source) = 0;
  // From now on what is computed is drawn as well; the picture of it all at the end.
  virtual void start_plot() = 0;
  virtual std::string picture() const = 0;

  // A file as the lines on standard error and the places in reasons name it.
  static std::string_view shown_name(const std::string& name) {
    return name == "-" ? std::string_view("standard input") : std::string_view(name);
  }
  // The file as the places in reasons and notes name it, with a blank after it, when the run
  // reads more than one; else empty.
  static std::string place_name(const BatchOptions& options, const std::string& name) {
    return options.files.size() > 1 ? console::shown(shown_name(name)) + " " : std::string();
  }
  // "quelb: FILE: REASON" on standard error, the system's reason for a file that cannot be read
  // or written; the status is then 2.
  void file_failed(const std::string& name, std::string_view reason);
  // "quelb: FILE: REASON" on standard error, the reason the program's own words with any text
  // from the file in them shown already.
  void tell(const std::string& name, std::string_view reason);
  // A row that was not computed: the status is 1 unless it is 2 already.
  void row_failed() {
    if (status_ == 0) status_ = kSomeNotComputed;
  }
  // A file that is not such a file (its header's reason told): the status is then 2.
  void header_failed() { status_ = kFileFailed; }
  int status() const { return status_; }

 private:
  console::ByteSink& err_;
  console::ShownCharset err_charset_;
  int status_ = 0;
};

// Runs `run` over the files of `options` and returns the exit status. A failure of `out`
// (console::OutputFault) is left to the caller.
int run_files(const BatchOptions& options, BatchFiles& files, FileRun& run, console::ByteSink& out,
              console::ByteSink& err);

}  // namespace calc::batch
