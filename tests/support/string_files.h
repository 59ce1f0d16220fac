#pragma once
// The batch form's files held in strings: each named file read in pieces, the plot kept.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "calc/batch/batch_run.h"
#include "tests/support/doubles.h"

namespace quelb_test {

class StringFiles : public calc::batch::BatchFiles {
 public:
  // By name, "-" standard input; a name not here is a missing file.
  std::map<std::string, std::string> files;
  // Each read takes at most this many bytes.
  std::size_t piece = 7;
  // The picture the plot was finished with; finishing it fails when plot_fails.
  std::string plot;
  bool plot_fails = false;

  // Standard input alone, holding `text`, read `piece` bytes at a time.
  static StringFiles standard_input(std::string_view text, std::size_t piece) {
    StringFiles files;
    files.files["-"] = std::string(text);
    files.piece = piece;
    return files;
  }

  std::unique_ptr<console::ByteSource> open(const std::string& name, std::string& reason) override {
    const auto it = files.find(name);
    if (it == files.end()) {
      reason = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<StringSource>(it->second, piece);
  }
  std::unique_ptr<calc::batch::PlotFile> create(const std::string&, std::string&) override {
    struct Plot : calc::batch::PlotFile {
      explicit Plot(StringFiles& f) : files(f) {}
      std::string finish(std::string_view picture) override {
        files.plot = picture;
        return files.plot_fails ? "No space left on device" : "";
      }
      StringFiles& files;
    };
    return std::make_unique<Plot>(*this);
  }
};

}  // namespace quelb_test
