#include "platform/printer/printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "tests/support/stalled_fifo.h"

namespace {

// Reads exactly `count` bytes, or fails once nothing comes for a long while (a guard against a
// hanging test, not a measured time).
std::string read_exactly(int fd, std::size_t count) {
  std::string got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) {
      ADD_FAILURE() << "no more bytes after " << testing::PrintToString(got);
      break;
    }
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) {
      ADD_FAILURE() << "read ended after " << testing::PrintToString(got);
      break;
    }
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

int write_all(platform::LinuxPrinterDevice& device, std::string_view bytes) {
  for (unsigned char b : bytes) {
    if (const int error = device.write_byte(b); error != 0) return error;
  }
  return 0;
}

class PrinterDeviceTest : public ::testing::Test {
 protected:
  // A reader that goes away must give an error, not end the test binary.
  static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }

  void SetUp() override {
    char pattern[] = "/tmp/quelb_printer_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (const char* name : {"file", "fifo", "sub"}) {
      const std::string path = dir_ + "/" + name;
      ::unlink(path.c_str());
      ::rmdir(path.c_str());
    }
    ::rmdir(dir_.c_str());
  }

  std::string path(const char* name) const { return dir_ + "/" + name; }
  void use_printer(const std::string& path) {
    device_ = std::make_unique<platform::LinuxPrinterDevice>(path);
  }

  // A pseudo-terminal standing for a serial printer; the test reads the master side.
  void open_pty() {
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    use_printer(name);
  }
  void close_pty() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
  }
  ~PrinterDeviceTest() override { close_pty(); }

  std::string dir_;
  int master_ = -1;
  int slave_ = -1;
  std::unique_ptr<platform::LinuxPrinterDevice> device_;
};

TEST_F(PrinterDeviceTest, TerminalGetsEveryByteUnchanged) {
  open_pty();
  ASSERT_EQ(device_->open(), 0);
  // A terminal in its default mode turns each LF into CR LF on output; raw, the master sees
  // exactly what was written, control and 8-bit bytes included.
  const std::string bytes = "A\nB\r\n\x03\x13\xe9\x7f";
  EXPECT_EQ(write_all(*device_, bytes), 0);
  EXPECT_EQ(read_exactly(master_, bytes.size()), bytes);
}

TEST_F(PrinterDeviceTest, ChannelOverTheDeviceSendsCrLfLines) {
  open_pty();
  console::PrinterChannel channel(*device_);
  channel.write_run("AB");
  channel.write_line_end();
  channel.close();
  EXPECT_EQ(read_exactly(master_, 4), "AB\r\n");
}

TEST_F(PrinterDeviceTest, TerminalHungUpWhilePrintingIsADeviceFault) {
  open_pty();
  ASSERT_EQ(device_->open(), 0);
  EXPECT_EQ(device_->write_byte('A'), 0);
  // Closing the master hangs the terminal up; its writes then fail with EIO.
  ::close(master_);
  master_ = -1;
  EXPECT_EQ(device_->write_byte('B'), EIO);
  EXPECT_EQ(device_->reason(), std::strerror(EIO));
}

TEST_F(PrinterDeviceTest, FullDeviceIsOutOfPaper) {
  use_printer("/dev/full");
  ASSERT_EQ(device_->open(), 0);
  EXPECT_EQ(device_->write_byte('A'), ENOSPC);
}

TEST_F(PrinterDeviceTest, WhatIsNoPrinterIsDeviceUnavailable) {
  const int fd = ::open(path("file").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_EQ(mkdir(path("sub").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string path;
    int error;
    std::string reason;
  } cases[] = {
      {"missing", path("none"), ENOENT, std::strerror(ENOENT)},
      {"regular file", path("file"), ENODEV, "not a character device or FIFO"},
      {"directory", path("sub"), EISDIR, std::strerror(EISDIR)},
      {"FIFO without a reader", path("fifo"), ENXIO, std::strerror(ENXIO)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LinuxPrinterDevice device(c.path);
    EXPECT_EQ(device.open(), c.error);
    EXPECT_EQ(device.reason(), c.reason);
    EXPECT_EQ(device.destination(), c.path);
  }
  struct stat st;
  ASSERT_EQ(stat(path("file").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

TEST_F(PrinterDeviceTest, FifoWithAReaderGetsTheBytes) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  use_printer(path("fifo"));
  ASSERT_EQ(device_->open(), 0);
  EXPECT_EQ(write_all(*device_, "AB\r\n"), 0);
  EXPECT_EQ(read_exactly(reader, 4), "AB\r\n");
  ::close(reader);
  // The reader gone, the next byte is an error of its own and the run goes on to report it.
  EXPECT_EQ(device_->write_byte('C'), EPIPE);
}

// A device that stops taking bytes holds the byte for as long as the limit at most, and the
// break key ends the wait. A device that takes the byte within the limit has not failed.
TEST(PrinterDeviceWait, AStalledFifoIsWaitedForWithinTheLimitAndUntilTheBreakKey) {
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    milliseconds limit;
    int breaks_at;               // the look for the break key that finds it; 0 for none
    milliseconds drained_after;  // the reader reads again after that; 0 for never
    int error;
    std::string reason;
  } cases[] = {
      {"read again within the limit", milliseconds(10000), 0, milliseconds(300), 0, ""},
      {"never read again", milliseconds(300), 0, milliseconds(0), ETIMEDOUT,
       "took no byte within 0.3 s"},
      {"the break key", milliseconds(600000), 3, milliseconds(0), EINTR, "broken off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    quelb_test::StalledFifo fifo;
    if (!fifo.ready()) GTEST_SKIP() << "no one-page FIFO here";
    int looks = 0;
    platform::PrinterWaits waits{c.limit, [&] { return ++looks == c.breaks_at; }};
    platform::LinuxPrinterDevice device(fifo.path(), waits);
    ASSERT_EQ(device.open(), 0);
    std::string drained;
    std::thread reader;
    if (c.drained_after.count() > 0) {
      reader = std::thread([&] {
        std::this_thread::sleep_for(c.drained_after);
        drained = fifo.drain();
      });
    }
    EXPECT_EQ(device.write_byte('A'), c.error);
    if (reader.joinable()) reader.join();
    if (c.error != 0) {
      EXPECT_EQ(device.reason(), c.reason);
    }
    // The byte arrives whole when it was taken, and not at all when it was given up.
    const std::string after = drained + fifo.drain();
    EXPECT_EQ(after.find('A') != std::string::npos, c.error == 0) << after.size();
    device.close();
  }
}

TEST_F(PrinterDeviceTest, EmergencyCloseLeavesNothingForTheNormalClose) {
  open_pty();
  ASSERT_EQ(device_->open(), 0);
  platform::printer_emergency_close();
  // The freed number is likely handed out again; the normal close must not take it.
  const int other = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  device_->close();
  EXPECT_NE(fcntl(other, F_GETFD), -1);
  ::close(other);
}

TEST(PortStatus, FromTheStatusByte) {
  // A port that is selected and has paper, one without paper, one off line.
  EXPECT_FALSE(platform::port_status_from(LP_PSELECD | LP_PERRORP).out_of_paper);
  EXPECT_TRUE(platform::port_status_from(LP_PSELECD | LP_PERRORP).selected);
  EXPECT_TRUE(platform::port_status_from(LP_PSELECD | LP_POUTPA).out_of_paper);
  EXPECT_FALSE(platform::port_status_from(LP_PERRORP).selected);
}

}  // namespace
