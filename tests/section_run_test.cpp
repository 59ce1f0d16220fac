// --section in-process: each section's row handed over before more input is waited for, and a
// file that breaks off in a section.

#include "calc/section/section_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/doubles.h"

namespace calc::section {
namespace {

// Standard output as a buffered stream: what is written shows only once it is flushed.
struct BufferedSink : console::ByteSink {
  void write(std::string_view bytes) override { pending.append(bytes); }
  void flush() override { shown += std::exchange(pending, {}); }
  std::string pending, shown;
};

// A pipe whose lines come one at a time, each read waiting for the next, noting before each
// read how many lines of output were out; a read past `fails_after` lines fails.
class Lines : public console::ByteSource {
 public:
  Lines(std::vector<std::string> lines, const BufferedSink& out, std::size_t fails_after)
      : lines_(std::move(lines)), out_(out), fails_after_(fails_after) {}
  std::size_t read(char* buf, std::size_t size) override {
    out_lines.push_back(static_cast<int>(std::count(out_.shown.begin(), out_.shown.end(), '\n')));
    if (next_ == fails_after_) throw console::ReadFault{"Input/output error"};
    if (next_ == lines_.size()) return 0;
    const std::string& line = lines_[next_++];
    EXPECT_LE(line.size(), size);
    line.copy(buf, line.size());
    return line.size();
  }
  bool would_wait() override { return true; }
  std::vector<int> out_lines;

 private:
  std::vector<std::string> lines_;
  const BufferedSink& out_;
  std::size_t next_ = 0, fails_after_;
};

batch::BatchOptions sections() {
  batch::BatchOptions options;
  options.section = true;
  return options;
}

// The run's one file, standard input: the lines above, kept here to be looked at afterwards.
struct OneFile : batch::BatchFiles {
  explicit OneFile(Lines& l) : lines(l) {}
  std::unique_ptr<console::ByteSource> open(const std::string&, std::string&) override {
    struct Forward : console::ByteSource {
      explicit Forward(Lines& l) : lines(l) {}
      std::size_t read(char* buf, std::size_t size) override { return lines.read(buf, size); }
      bool would_wait() override { return lines.would_wait(); }
      Lines& lines;
    };
    return std::make_unique<Forward>(lines);
  }
  std::unique_ptr<batch::PlotFile> create(const std::string&, std::string&) override {
    return nullptr;
  }
  Lines& lines;
};

const std::vector<std::string> kFile = {"section,station,depth,Y,V\n",
                                        "a,0,1,0.5,1\n",
                                        "a,1,1,0.5,1\n",
                                        "b,0,1,0.5,1\n",
                                        "b,1,1,0.5,1\n",
                                        "c,0,1,0.5,1\n",
                                        "c,1,1,0.5,1\n"};

TEST(SectionRun, EachRowIsOutBeforeMoreInputIsWaitedFor) {
  BufferedSink out;
  quelb_test::StringSink err;
  Lines lines(kFile, out, kFile.size() + 1);
  OneFile files(lines);
  EXPECT_EQ(run_sections(sections(), files, out, err, console::ShownCharset::kUtf8), 0);
  // The header once the header line is read; a's row once b's first line is, and so on.
  EXPECT_EQ(lines.out_lines, (std::vector<int>{0, 1, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(std::count(out.shown.begin(), out.shown.end(), '\n'), 4);
}

TEST(SectionRun, AFileThatBreaksOffInASection) {
  BufferedSink out;
  quelb_test::StringSink err;
  // c's second line is never read: a and b have their rows, c none.
  Lines lines(kFile, out, kFile.size() - 1);
  OneFile files(lines);
  EXPECT_EQ(run_sections(sections(), files, out, err, console::ShownCharset::kUtf8), 2);
  EXPECT_EQ(err.text, "quelb: standard input: Input/output error\n");
  EXPECT_EQ(std::count(out.shown.begin(), out.shown.end(), '\n'), 3);
  EXPECT_EQ(out.shown.find("\nc,"), std::string::npos);
}

}  // namespace
}  // namespace calc::section
