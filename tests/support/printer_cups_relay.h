#pragma once
// A relay between the program and the private scheduler (printer_cups_scheduler.h): it listens on
// a Unix socket of its own, passes every connection on to the scheduler's socket byte for byte,
// and reads the requests going through to tell which IPP operation each one is. At the requests
// chosen it meets the scheduler with a fault before the request goes on:
//
//   stop  the scheduler is stopped (SIGSTOP), and the request goes on to it: the scheduler
//         takes it when it is let go on;
//   kill  the scheduler is killed, as a crash would end it: its connections close and no new
//         one is taken;
//   cut   this connection is closed at both ends; the scheduler goes on;
//   mute  the request goes on, and what the scheduler answers on this connection from then on
//         is dropped: it does the work, and its answer never comes.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quelb_test {

// IPP operations as the requests carry them.
inline constexpr std::uint16_t kGetPrinterAttributes = 0x000B;
inline constexpr std::uint16_t kCreateJob = 0x0005;
inline constexpr std::uint16_t kSendDocument = 0x0006;
inline constexpr std::uint16_t kCancelJob = 0x0008;
inline constexpr std::uint16_t kCupsGetDefault = 0x4001;

enum class RelayFault { kStop, kKill, kCut, kMute };

class SchedulerRelay {
 public:
  // `stop` and `kill` act on the scheduler behind `upstream`, the socket it listens on.
  SchedulerRelay(std::string upstream, std::function<void()> stop, std::function<void()> kill)
      : upstream_(std::move(upstream)), stop_(std::move(stop)), kill_(std::move(kill)) {}
  SchedulerRelay(const SchedulerRelay&) = delete;
  SchedulerRelay& operator=(const SchedulerRelay&) = delete;
  ~SchedulerRelay() {
    if (thread_.joinable()) {
      const char byte = 0;
      [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
      thread_.join();
    }
    for (Link& link : links_)
      link.close_both();
    if (listener_ >= 0) ::close(listener_);
    for (int fd : wake_)
      if (fd >= 0) ::close(fd);
    if (!path_.empty()) unlink(path_.c_str());
  }

  // Listens on `path` and starts relaying; empty on success, else what failed.
  std::string start(const std::string& path) {
    path_ = path;
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = address_of(path_);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0) {
      return "the relay cannot listen on " + path_ + ": " + std::strerror(errno);
    }
    if (pipe2(wake_, O_CLOEXEC) != 0) return "no pipe";
    thread_ = std::thread([this] { relay(); });
    return "";
  }

  // A fault to meet at the `nth` request (counted from 1 over every connection) of `operation`.
  void arm(std::uint16_t operation, RelayFault fault, int nth = 1) {
    const std::lock_guard lock(mutex_);
    armed_.push_back({operation, fault, nth});
  }

  // The operations of the requests seen so far, in order, and how many faults were met.
  std::vector<std::uint16_t> operations() const {
    const std::lock_guard lock(mutex_);
    return seen_;
  }
  int fired() const {
    const std::lock_guard lock(mutex_);
    return fired_;
  }

 private:
  static sockaddr_un address_of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
  }

  // One connection: the program's end, the scheduler's end, and what is held of the request
  // that is being read.
  struct Link {
    int client = -1;
    int server = -1;
    bool muted = false;
    // The requests from the client: the bytes not yet passed on, and where the reading is.
    std::string held;
    enum class Part {
      kHeader,
      kLengthBody,
      kChunkSize,
      kChunkData,
      kChunkEnd,
      kTrailer
    } part = Part::kHeader;
    std::size_t left = 0;    // bytes of the body (or the chunk) still to come
    bool ipp = false;        // the body is an IPP message
    bool told = false;       // its operation is known (or it is none)
    std::string start;       // the first bytes of the body, up to the operation
    std::size_t passed = 0;  // bytes of `held` already looked at
    void close_both() {
      if (client >= 0) ::close(client);
      if (server >= 0) ::close(server);
      client = server = -1;
    }
  };

  void relay() {
    for (;;) {
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const Link& link : links_) {
        fds.push_back({link.client, POLLIN, 0});
        fds.push_back({link.server, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) return;
      std::size_t i = 2;
      for (auto link = links_.begin(); link != links_.end(); i += 2) {
        bool open = true;
        if (fds[i].revents != 0) open = from_client(*link);
        if (open && fds[i + 1].revents != 0) {
          open = link->muted ? pass(link->server, -1) : pass(link->server, link->client);
        }
        if (open) {
          ++link;
        } else {
          link->close_both();
          link = links_.erase(link);
        }
      }
      // Last: the links above are those polled.
      if (listener_ >= 0 && fds[1].revents != 0) accept_one();
    }
  }

  void accept_one() {
    Link link;
    link.client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (link.client < 0) return;
    link.server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = address_of(upstream_);
    if (connect(link.server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      link.close_both();
      return;
    }
    links_.push_back(std::move(link));
  }

  // Passes what has come from one end on to the other (to none: drops it); false once either
  // end has closed.
  static bool pass(int from, int to) {
    char buffer[4096];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    return n > 0 && (to < 0 || write_all(to, buffer, static_cast<std::size_t>(n)));
  }

  static bool write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Reads the client's bytes and passes them on, except those of a request whose operation is
  // not known yet: they wait for the rest of its start. False once the connection is closed.
  bool from_client(Link& link) {
    char buffer[4096];
    const ssize_t n = ::read(link.client, buffer, sizeof buffer);
    if (n <= 0) return false;
    link.held.append(buffer, static_cast<std::size_t>(n));
    std::size_t ready = 0;
    for (;;) {
      if (link.part == Link::Part::kHeader) ready = link.passed;
      if (link.passed >= link.held.size() || !read_on(link)) break;
      if (link.client < 0) return false;
    }
    if (link.told) ready = link.passed;
    const bool ok = write_all(link.server, link.held.data(), ready);
    link.held.erase(0, ready);
    link.passed -= ready;
    return ok;
  }

  // Takes the next piece of the request at link.passed; false when more bytes are needed first.
  bool read_on(Link& link) {
    std::string& h = link.held;
    switch (link.part) {
      case Link::Part::kHeader: {
        const std::size_t end = h.find("\r\n\r\n", link.passed);
        if (end == std::string::npos) return false;
        std::string header = h.substr(link.passed, end - link.passed);
        for (char& c : header)
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        link.passed = end + 4;
        link.ipp = header.find("content-type: application/ipp") != std::string::npos;
        link.told = !link.ipp;
        link.start.clear();
        if (header.find("transfer-encoding: chunked") != std::string::npos) {
          link.part = Link::Part::kChunkSize;
        } else if (const std::size_t at = header.find("content-length:"); at != std::string::npos) {
          link.left = std::stoul(header.substr(at + 15));
          link.part = link.left > 0 ? Link::Part::kLengthBody : Link::Part::kHeader;
          if (link.left == 0) link.told = true;
        }
        return true;
      }
      case Link::Part::kLengthBody:
      case Link::Part::kChunkData: {
        const std::size_t take = std::min(link.left, h.size() - link.passed);
        body(link, h.substr(link.passed, take));
        link.passed += take;
        link.left -= take;
        if (link.left == 0) {
          link.part =
              link.part == Link::Part::kLengthBody ? Link::Part::kHeader : Link::Part::kChunkEnd;
        }
        return take > 0;
      }
      case Link::Part::kChunkSize: {
        const std::size_t end = h.find("\r\n", link.passed);
        if (end == std::string::npos) return false;
        link.left = std::stoul(h.substr(link.passed, end - link.passed), nullptr, 16);
        link.passed = end + 2;
        link.part = link.left > 0 ? Link::Part::kChunkData : Link::Part::kTrailer;
        return true;
      }
      case Link::Part::kChunkEnd:
        if (h.size() - link.passed < 2) return false;
        link.passed += 2;
        link.part = Link::Part::kChunkSize;
        return true;
      case Link::Part::kTrailer: {
        const std::size_t end = h.find("\r\n", link.passed);
        if (end == std::string::npos) return false;
        link.passed = end + 2;
        link.part = Link::Part::kHeader;
        return true;
      }
    }
    return false;
  }

  // Bytes of an IPP body: its version (2 bytes), then its operation (2 bytes).
  void body(Link& link, const std::string& bytes) {
    if (link.told) return;
    link.start += bytes.substr(0, 4 - std::min<std::size_t>(4, link.start.size()));
    if (link.start.size() < 4) return;
    link.told = true;
    const auto operation = static_cast<std::uint16_t>(
        static_cast<unsigned char>(link.start[2]) << 8 | static_cast<unsigned char>(link.start[3]));
    RelayFault fault;
    {
      const std::lock_guard lock(mutex_);
      seen_.push_back(operation);
      auto met = armed_.end();
      for (auto armed = armed_.begin(); armed != armed_.end(); ++armed) {
        if (armed->operation == operation && --armed->nth == 0 && met == armed_.end()) met = armed;
      }
      if (met == armed_.end()) return;
      fault = met->fault;
      ++fired_;
    }
    switch (fault) {
      case RelayFault::kStop:
        stop_();
        break;
      case RelayFault::kKill:
        kill_();
        // A scheduler that has gone takes no new connection either.
        ::close(listener_);
        listener_ = -1;
        unlink(path_.c_str());
        link.close_both();
        break;
      case RelayFault::kCut:
        link.close_both();
        break;
      case RelayFault::kMute:
        link.muted = true;
        break;
    }
  }

  std::string upstream_;
  std::function<void()> stop_;
  std::function<void()> kill_;
  std::string path_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::list<Link> links_;

  struct Armed {
    std::uint16_t operation;
    RelayFault fault;
    int nth;  // the requests of the operation still to come before it, this one included
  };
  mutable std::mutex mutex_;
  std::vector<Armed> armed_;
  int fired_ = 0;
  std::vector<std::uint16_t> seen_;
};

}  // namespace quelb_test
