#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// A descriptor read in pieces; a failed read throws ReadFault with the system's reason.
class FdSource : public console::ByteSource {
 public:
  FdSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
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

 private:
  int fd_;
  bool owned_;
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
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    reason = std::strerror(EISDIR);
    return nullptr;
  }
  return std::make_unique<FdSource>(fd, true);
}

}  // namespace platform
