// A printer that fails while the copy is being printed: what was sent before the fault arrives
// once and in order, the fault is reported at once with its own error number, and the run ends
// with that number instead of trying the byte again.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/program_run.h"
#include "tests/support/report_check.h"
#include "tests/support/stalled_fifo.h"
#include "tests/support/worked_example.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

using quelb_test::Outcome;

// The worked example answered "S", printing on `printer`; `pid` receives the process id as soon
// as the program runs.
Outcome run_printing(const std::string& printer, std::promise<pid_t>& pid) {
  quelb_test::RunOptions options;
  options.env = {{"QUELB_PRINTER", printer}};
  options.started = [&pid](pid_t child) { pid.set_value(child); };
  return quelb_test::run_quelb(quelb_test::worked_example("S"), options);
}

// Polls `done` until it holds; gives up (false) after a limit no healthy run comes near.
template <typename F>
bool eventually(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

using quelb_test::kCopy;

// The screen's copy of the result and the answer, then the fault's report and nothing else.
void expect_report_after_the_answer(const Outcome& run, const std::string& message) {
  EXPECT_TRUE(
      quelb_test::report_follows(run.out, kCopy + quelb_test::kQuestion + "S\r\n", message));
}

// A spooler that leaves after k bytes. The FIFO is cut down to one page and filled but for k
// bytes, so the program's first k single-byte writes fill it and the next one waits; the bytes
// are copied out with tee() (which leaves them in place, so the writer stays blocked) and the
// reader then closes: the waiting write fails with EPIPE, a Device I/O error.
TEST(PrinterFault, ASpoolerLeavingMidLineEndsWithDeviceIoError) {
  const long page = sysconf(_SC_PAGESIZE);
  // k = 1 and 20: inside the first line; 30: between its CR and LF; 50: inside the last line;
  // 77: all of the 78 but the final LF.
  for (const int k : {1, 20, 30, 50, 77}) {
    SCOPED_TRACE(k);
    char dir[] = "/tmp/quelb-spool-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/lp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    if (fcntl(reader, F_SETPIPE_SZ, page) != page) GTEST_SKIP() << "no one-page FIFO here";
    const std::string filler(static_cast<std::size_t>(page - k), '#');
    ASSERT_EQ(write(reader, filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));

    std::promise<pid_t> pid;
    auto run = std::async(std::launch::async, [&] { return run_printing(fifo, pid); });
    pid.get_future().wait();
    const bool filled = eventually([&] {
      int queued = 0;
      return ioctl(reader, FIONREAD, &queued) == 0 && queued == page;
    });
    int copy[2];
    ASSERT_EQ(pipe2(copy, O_CLOEXEC), 0);
    const ssize_t copied = tee(reader, copy[1], static_cast<std::size_t>(page), SPLICE_F_NONBLOCK);
    close(reader);
    const Outcome outcome = run.get();
    std::string received(static_cast<std::size_t>(std::max<ssize_t>(copied, 0)), '\0');
    if (copied > 0) {
      ASSERT_EQ(read(copy[0], received.data(), received.size()), copied);
    }
    close(copy[0]);
    close(copy[1]);
    unlink(fifo.c_str());
    rmdir(dir);

    ASSERT_TRUE(filled) << outcome.out;
    EXPECT_EQ(received, filler + kCopy.substr(0, static_cast<std::size_t>(k)));
    expect_report_after_the_answer(outcome, "Device I/O error");
    EXPECT_EQ(outcome.status, 57);
    EXPECT_EQ(outcome.err, "quelb: printer " + fifo + ": " + std::strerror(EPIPE) + "\n");
  }
}

// A printer that is not there: the report as for any fault, then on standard error what was
// used and why it failed, in the system's words. Text that came from the environment is shown
// (console/shown_text.h): printable UTF-8 where the locale's character set is UTF-8, a
// backslash doubled, every other byte as \xhh, so that the four characters \xC3 and the byte
// 0xC3 give two lines.
TEST(PrinterFault, AMissingPrinterSaysWhyOnStandardError) {
  char dir[] = "/tmp/quelb-nolp-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/file";
  std::ofstream(file) << "";
  const std::string missing = std::string(": ") + std::strerror(ENOENT);
  const struct {
    std::string printer;
    std::string line;
    const char* locale = "C.UTF-8";
  } cases[] = {
      {std::string(dir) + "/none", "printer " + std::string(dir) + "/none" + missing},
      {dir, "printer " + std::string(dir) + ": " + std::strerror(EISDIR)},
      {file, "printer " + file + ": not a character device or FIFO"},
      // A bare name that is no destination either (no scheduler answers here).
      {"Office", "printer Office" + missing},
      {"/tmp/\x1b[2J\x9b", "printer /tmp/\\x1b[2J\\x9b" + missing},
      {"/tmp/\\xC3", "printer /tmp/\\\\xC3" + missing},
      {"/tmp/\xC3", "printer /tmp/\\xc3" + missing},
      {"/tmp/\\\xC3\xA9\x01", "printer /tmp/\\\\\xC3\xA9\\x01" + missing},
      {"/tmp/\\\xC3\xA9\x01", "printer /tmp/\\\\\\xc3\\xa9\\x01" + missing, "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer);
    quelb_test::RunOptions options;
    options.env = {{"QUELB_PRINTER", c.printer}, {"LC_ALL", c.locale}};
    const Outcome outcome = quelb_test::run_quelb(quelb_test::worked_example("S"), options);
    expect_report_after_the_answer(outcome, "Device unavailable");
    EXPECT_EQ(outcome.status, 68);
    EXPECT_EQ(outcome.err, "quelb: " + c.line + "\n");
  }
  // A wait limit that is ignored says so, before the printer's line; a run that prints nothing
  // reads neither and says nothing.
  quelb_test::RunOptions options;
  options.env = {{"QUELB_PRINTER", std::string(dir) + "/none"}, {"QUELB_PRINTER_TIMEOUT", "0.5"}};
  EXPECT_EQ(quelb_test::run_quelb(quelb_test::worked_example("S"), options).err,
            "quelb: QUELB_PRINTER_TIMEOUT=0.5 ignored: not a whole number of seconds from 1 to "
            "3600; the limit is 10 s\nquelb: printer " +
                std::string(dir) + "/none: " + std::strerror(ENOENT) + "\n");
  EXPECT_EQ(quelb_test::run_quelb(quelb_test::worked_example("N"), options).err, "");
  unlink(file.c_str());
  rmdir(dir);
}

// A printer on a line that hangs up: the line is stopped before the program opens it, so the
// first byte waits; the master side then closes, and the waiting write fails with EIO, which a
// terminal line reports as a Device fault.
TEST(PrinterFault, ALineHangingUpUnderAWaitingByteEndsWithDeviceFault) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave_path = ptsname(master);
  const int slave = open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);

  std::promise<pid_t> pid;
  auto run = std::async(std::launch::async, [&] { return run_printing(slave_path, pid); });
  const pid_t child = pid.get_future().get();
  // Its input is at its end and its screen's pipe is read as it is written, so a steady sleep
  // can only be the printer's write.
  const bool waiting =
      eventually([&] { return quelb_test::sleeps_steadily(child, /*in_poll=*/false); });
  close(slave);
  close(master);
  const Outcome outcome = run.get();
  if (!waiting) GTEST_SKIP() << "cannot see where the program sleeps here";
  expect_report_after_the_answer(outcome, "Device fault");
  EXPECT_EQ(outcome.status, 25);
}

// A device that stops taking bytes: left alone, the run ends once it has taken nothing for the
// wait limit, with Device timeout and the reason; the break byte of a redirected input ends the
// wait with *Break* however long the limit.
TEST(PrinterFault, AStalledDeviceEndsAtTheLimitOrAtTheBreakKey) {
  const struct {
    const char* name;
    const char* limit;
    std::string typed;
    int status;
  } cases[] = {
      {"left alone", "1", "", 24},
      // Far beyond the watchdog: only the break can end the run in time.
      {"the break byte", "600", "\x03", 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    quelb_test::StalledFifo fifo;
    if (!fifo.ready()) GTEST_SKIP() << "no one-page FIFO here";
    quelb_test::RunOptions options;
    options.env = {{"QUELB_PRINTER", fifo.path()}, {"QUELB_PRINTER_TIMEOUT", c.limit}};
    options.watchdog = std::chrono::seconds(20);
    const Outcome outcome =
        quelb_test::run_quelb(quelb_test::worked_example("S") + c.typed, options);
    EXPECT_FALSE(outcome.hung);
    EXPECT_EQ(outcome.status, c.status);
    if (c.status == 130) {
      EXPECT_TRUE(outcome.out.ends_with(kCopy + quelb_test::kQuestion + "S\r\n*Break*"))
          << outcome.out;
      EXPECT_EQ(outcome.err, "");
    } else {
      expect_report_after_the_answer(outcome, "Device timeout");
      EXPECT_EQ(outcome.err, "quelb: printer " + fifo.path() + ": took no byte within 1 s\n");
    }
    // Nothing of the copy was taken.
    EXPECT_EQ(fifo.drain().find_first_not_of('#'), std::string::npos);
  }
}

}  // namespace
