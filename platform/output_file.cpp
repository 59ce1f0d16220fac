/*
 * Opens a file by name, emptying it at once, and later writes the whole contents in one call that
 * also closes the descriptor.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string OutputFile::finish(std::string_view bytes) {
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      // A write that takes nothing sets no errno, so EIO stands in and ends the loop.
      error = n == 0 ? EIO : errno;
    }
  }
  // Closes even after a failed write, whose error wins over the close's.
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  return error == 0 ? std::string() : std::strerror(error);
}

std::unique_ptr<OutputFile> create_output(const std::string& name, std::string& reason) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<OutputFile>(fd);
}

}  // namespace platform
