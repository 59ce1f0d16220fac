#include "platform/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// A descriptor read in pieces; a failed read throws ReadFault with the system's reason.
class FdSource : public console::ByteSource {
 public:
  FdSource(int fd, bool owned) : fd_(fd), owned_(owned) {
    struct stat st {};
    regular_ = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  }
  ~FdSource() override {
    if (owned_) ::close(fd_);
  }
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  std::size_t read(char* buf, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buf, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw console::ReadFault{std::strerror(errno)};
    }
  }

  // A pipe, a terminal or a socket with nothing to read yet; a failed poll is left to the read.
  bool would_wait() override {
    if (regular_) return false;
    pollfd p{fd_, POLLIN, 0};
    int n;
    do {
      n = ::poll(&p, 1, 0);
    } while (n < 0 && errno == EINTR);
    return n == 0;
  }

 private:
  int fd_;
  bool owned_;
  bool regular_ = false;
};

}  // namespace

std::unique_ptr<console::ByteSource> open_input(const std::string& name, std::string& reason) {
  if (name == "-") return std::make_unique<FdSource>(0, false);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  // A folder opens, and fails only at its first read: it is refused here, by name.
  struct stat st {};
  // If fstat itself fails the file is let through, and a real fault shows at the first read.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    reason = std::strerror(EISDIR);
    return nullptr;
  }
  return std::make_unique<FdSource>(fd, true);
}

}  // namespace platform
