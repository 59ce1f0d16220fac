#pragma once
// Files read and written by name: an input file (or standard input) read in pieces, and an
// output file written whole.

#include <memory>
#include <string>
#include <string_view>

#include "console/byte_source.h"

namespace platform {

// The file `name` opened for reading, "-" standard input; null with the system's reason.
std::unique_ptr<console::ByteSource> open_input(const std::string& name, std::string& reason);

// A file created (or emptied) for writing when it is opened, written whole at the end.
class OutputFile {
 public:
  explicit OutputFile(int fd) : fd_(fd) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Writes all of `bytes` and closes the file: empty, or the system's reason of a failure.
  std::string finish(std::string_view bytes);

 private:
  int fd_;
};

// Null with the system's reason when it cannot be created.
std::unique_ptr<OutputFile> create_output(const std::string& name, std::string& reason);

}  // namespace platform
