#include "calc/section/section_run.h"

#include <optional>
#include <string>

#include "calc/batch/csv/text_encoding.h"
#include "calc/batch/file_run.h"
#include "calc/section/section.h"
#include "calc/section/section_drawing.h"
#include "calc/section/section_reader.h"
#include "calc/section/section_writer.h"

namespace calc::section {

namespace {

class Run : public batch::FileRun {
 public:
  Run(const batch::BatchOptions& options, console::ByteSink& out, console::ByteSink& err,
      console::ShownCharset err_charset)
      : FileRun(err, err_charset),
        options_(options),
        section_options_{options.methods, options.exponent},
        out_(out) {}

  // Each section's row is written as soon as the section has ended: before the input is waited
  // for, only a flush is left to do.
  void read_file(const std::string& name, console::ByteSource& source) override {
    batch::FlushingSource in(source, out_, nullptr);
    batch::Utf8Text text(in, [this, &name](std::string_view reason) { tell(name, reason); });
    try {
      // Places name the file when the run reads more than one.
      file_ = place_name(options_, name);
      SectionReader reader(text, file_);
      if (!writer_) {
        writer_.emplace(out_, options_.format, reader.separator(), reader.decimal_mark());
        writer_->header();
      }
      SectionRecord record;
      while (reader.next(record)) {
        if (record.starts_section) {
          end_section();
          builder_.emplace(section_options_, file_);
          name_ = record.name;
          if (drawing_) drawing_->start(name_);
        }
        if (record.fault) {
          builder_->fail(std::move(record.fault));
        } else {
          builder_->add_row(record.row);
          if (drawing_) drawing_->add(record.row);
        }
        if (drawing_ && builder_->failed()) drawing_->drop();
      }
      end_section();
    } catch (const batch::HeaderFault& fault) {
      tell(name, fault.reason);
      header_failed();
    } catch (const console::ReadFault& fault) {
      // The section the input broke off in has no row: its rows are not all known.
      builder_.reset();
      if (drawing_) drawing_->drop();
      file_failed(name, fault.reason);
    }
  }

  void start_plot() override { drawing_.emplace(); }
  std::string picture() const override { return drawing_ ? drawing_->picture() : std::string(); }

 private:
  void end_section() {
    if (!builder_) return;
    const SectionResult result = builder_->finish();
    builder_.reset();
    if (!result.fault.empty()) row_failed();
    if (drawing_) drawing_->end(result);
    writer_->row(name_, result);
  }

  const batch::BatchOptions& options_;
  SectionOptions section_options_;
  console::ByteSink& out_;
  std::string file_;  // the file being read, as places name it
  std::optional<SectionWriter> writer_;
  std::optional<SectionBuilder> builder_;
  std::string name_;
  std::optional<SectionDrawing> drawing_;
};

}  // namespace

int run_sections(const batch::BatchOptions& options, batch::BatchFiles& files,
                 console::ByteSink& out, console::ByteSink& err,
                 console::ShownCharset err_charset) {
  Run run(options, out, err, err_charset);
  return batch::run_files(options, files, run, out, err);
}

}  // namespace calc::section
