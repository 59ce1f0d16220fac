#pragma once
// A FIFO standing for a printer whose reader has stopped reading: it holds one page and is
// filled to the brim, so that the next byte written to it waits. Its reader stays open (it is
// not a FIFO without a reader) until the FIFO is drained or goes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace quelb_test {

class StalledFifo {
 public:
  StalledFifo() {
    char dir[] = "/tmp/quelb-stalled-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    dir_ = dir;
    path_ = dir_ + "/lp";
    if (mkfifo(path_.c_str(), 0600) != 0) return;
    reader_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (fcntl(reader_, F_SETPIPE_SZ, page) != page) return;
    const std::string filler(static_cast<std::size_t>(page), '#');
    for (;;) {
      const ssize_t n = write(reader_, filler.data(), filler.size());
      if (n < 0 && errno == EAGAIN) break;
      if (n <= 0) return;
    }
    filled_ = true;
  }
  ~StalledFifo() {
    if (reader_ >= 0) close(reader_);
    if (!path_.empty()) unlink(path_.c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  StalledFifo(const StalledFifo&) = delete;
  StalledFifo& operator=(const StalledFifo&) = delete;

  // Whether it was made and filled; a system that cannot shrink a FIFO cannot make one.
  bool ready() const { return filled_; }
  const std::string& path() const { return path_; }

  // Reads what it holds: the filler, and what was written after it.
  std::string drain() {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(reader_, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }

 private:
  std::string dir_;
  std::string path_;
  int reader_ = -1;
  bool filled_ = false;
};

}  // namespace quelb_test
