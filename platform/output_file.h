#pragma once
// A file written by name: created (or emptied) when it is opened, written whole at the end.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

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
