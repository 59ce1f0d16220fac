// Printing through CUPS, against a real scheduler of the test's own (printer_cups_scheduler.h):
// the whole program answering the print question, and the job of a CUPS destination driven
// directly where a fault must be met between two steps of the job.

#include <dlfcn.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include "console/errors.h"
#include "platform/printer/cups_library.h"
#include "platform/printer/cups_printer.h"
#include "platform/printer/printer_choice.h"
#include "tests/support/printer_cups_scheduler.h"
#include "tests/support/program_run.h"

namespace {

using namespace platform::cups_api;
using quelb_test::Outcome;
using quelb_test::PrivateScheduler;

const std::string kCopy =
    "     VEL MEDIA   ALFA    BETA\r\n"
    "       (m/s)\r\n"
    "        1.58     1.14    1.05  \r\n";

std::string worked_example(const char* answer) {
  return std::string("3\r1\r2\r1\r1\r1.5\r2\r0\r.5\r1\r") + answer + "\r";
}

const char* const kAnswered = "DESEJA IMPRIMIR O RESULTADO (S/N)?? S\r\n";

// The run ended after the answer with the report of `message` and nothing else.
void expect_report(const Outcome& run, const std::string& message) {
  const std::size_t at = run.out.find(kAnswered);
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_TRUE(std::regex_match(
      run.out.substr(at + std::strlen(kAnswered)),
      std::regex("\r\n" + message + " in module QUELB    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << run.out;
}

// The run printed and ended normally right after the answer.
void expect_printed(const Outcome& run) {
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.out.ends_with(kAnswered)) << run.out;
}

TEST(CupsSystemError, Table) {
  const struct {
    ipp_status_t status;
    int system_error;
  } cases[] = {
      // No such destination; no scheduler (the library's own status for a connection it could
      // not make).
      {IPP_STATUS_ERROR_NOT_FOUND, ENOENT},
      {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, ECONNREFUSED},
      // Refused credentials.
      {IPP_STATUS_ERROR_FORBIDDEN, EACCES},
      {IPP_STATUS_ERROR_NOT_AUTHORIZED, EACCES},
      {IPP_STATUS_ERROR_NOT_AUTHENTICATED, EACCES},
      {IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, EACCES},
      {IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, EAGAIN},
      {IPP_STATUS_ERROR_INTERNAL, EIO},
      {IPP_STATUS_ERROR_BAD_REQUEST, EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "status 0x" << std::hex << c.status);
    EXPECT_EQ(platform::cups_system_error(c.status), c.system_error);
  }
}

TEST(CupsLibrary, AMissingOrIncompleteLibraryIsNone) {
  EXPECT_FALSE(platform::load_cups_library("libquelb-no-such-library.so.2"));
  // A library that lacks the entry points is no CUPS library.
  EXPECT_FALSE(platform::load_cups_library("libm.so.6"));
}

TEST(CupsLibrary, ACupsValueWithoutTheLibraryIsDeviceUnavailable) {
  setenv("QUELB_PRINTER", "cups:ANY", 1);
  platform::SystemPrinter printer({}, []() -> const platform::CupsLibrary* { return nullptr; });
  const int error = printer.open();
  EXPECT_EQ(console::printer_error(printer.kind(), console::PrinterStep::kOpen, error),
            console::kErrDeviceUnavailable);
  EXPECT_EQ(printer.fault(), "printer cups:ANY: no CUPS library (libcups.so.2)");
  printer.close();
  setenv("QUELB_PRINTER", "/nonexistent/printer", 1);
}

class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = PrivateScheduler::missing(); !missing.empty()) {
      GTEST_SKIP() << "no CUPS scheduler to test with: " << missing;
    }
    // The scheduler is the build machine's own; the library is loaded by the program, and
    // below by this test, on the CPU it was built for (under an emulator for another CPU, that
    // CPU's libcups.so.2 must be installed).
    if (platform::cups_library() == nullptr) {
      GTEST_SKIP() << "the CUPS library libcups.so.2 cannot be loaded for this CPU (Debian: "
                      "libcups2 of its architecture)";
    }
    ASSERT_EQ(scheduler_.start(), "");
    ASSERT_EQ(scheduler_.add_queue("A"), "");
    ASSERT_EQ(scheduler_.add_queue("B"), "");
  }

  // The worked example answered `answer`, with QUELB_PRINTER set to `printer` (unset when
  // null) and `env` on top of the scheduler's.
  Outcome run(const char* answer, const char* printer,
              const std::map<std::string, std::string>& env = {}) {
    quelb_test::RunOptions options;
    options.env = scheduler_.client_env();
    options.env.insert(env.begin(), env.end());
    if (printer != nullptr) {
      options.env["QUELB_PRINTER"] = printer;
    } else {
      options.unset.push_back("QUELB_PRINTER");
    }
    return quelb_test::run_quelb(worked_example(answer), options);
  }

  PrivateScheduler scheduler_;
};

TEST_F(CupsPrinting, ANamedQueueGetsOneJobOfExactlyTheThreeLines) {
  const Outcome outcome = run("S", "cups:A");
  expect_printed(outcome);
  ASSERT_TRUE(scheduler_.wait_for_jobs("A")) << scheduler_.jobs("all");
  EXPECT_EQ(scheduler_.captured("A"), kCopy);
  EXPECT_EQ(scheduler_.captured_jobs("A"), "title=quelb format=text/plain\n");
  EXPECT_EQ(scheduler_.captured("B"), "");
}

TEST_F(CupsPrinting, WithoutQuelbPrinterTheUsersDefaultDestinationGetsIt) {
  ASSERT_EQ(scheduler_.run("/usr/sbin/lpadmin -d A"), "");
  // The scheduler's default, then each way a user names a default of their own, as lp does.
  const struct {
    const char* name;
    const char* printer;  // QUELB_PRINTER, null for unset
    std::map<std::string, std::string> env;
    const char* queue;
  } cases[] = {
      {"scheduler's default, unset", nullptr, {}, "A"}, {"scheduler's default, empty", "", {}, "A"},
      {"scheduler's default, cups:", "cups:", {}, "A"}, {"LPDEST", nullptr, {{"LPDEST", "B"}}, "B"},
      {"PRINTER", nullptr, {{"PRINTER", "B"}}, "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before_a = scheduler_.captured("A");
    const std::string before_b = scheduler_.captured("B");
    expect_printed(run("S", c.printer, c.env));
    ASSERT_TRUE(scheduler_.wait_for_jobs(c.queue)) << scheduler_.jobs("all");
    const bool to_a = std::string(c.queue) == "A";
    EXPECT_EQ(scheduler_.captured("A"), before_a + (to_a ? kCopy : ""));
    EXPECT_EQ(scheduler_.captured("B"), before_b + (to_a ? "" : kCopy));
  }
  // The user's own lpoptions.
  ASSERT_EQ(scheduler_.run("/usr/bin/lpoptions -d B"), "");
  expect_printed(run("S", nullptr));
  ASSERT_TRUE(scheduler_.wait_for_jobs("B"));
  EXPECT_EQ(scheduler_.captured("B"), kCopy + kCopy + kCopy);
}

TEST_F(CupsPrinting, AnswerNCreatesNoJob) {
  ASSERT_EQ(scheduler_.run("/usr/sbin/lpadmin -d A"), "");
  for (const char* printer : {"cups:A", static_cast<const char*>(nullptr)}) {
    const Outcome outcome = run("N", printer);
    EXPECT_EQ(outcome.status, 0);
  }
  EXPECT_EQ(scheduler_.jobs("all"), "");
  EXPECT_EQ(scheduler_.captured("A"), "");
}

TEST_F(CupsPrinting, AnInstanceIsItsQueueWithTheInstancesOptions) {
  // An instance whose option holds every job: the job is there, and nothing is printed.
  ASSERT_EQ(scheduler_.run("/usr/bin/lpoptions -p A/held -o job-hold-until=indefinite"), "");
  expect_printed(run("S", "cups:A/held"));
  EXPECT_NE(scheduler_.jobs("not-completed").find("A-1"), std::string::npos)
      << scheduler_.jobs("all");
  EXPECT_EQ(scheduler_.captured("A"), "");
  // The queue itself prints.
  expect_printed(run("S", "cups:A"));
  ASSERT_TRUE(scheduler_.wait_for_job("A-2")) << scheduler_.jobs("all");
  EXPECT_EQ(scheduler_.captured("A"), kCopy);
}

TEST_F(CupsPrinting, AnUnknownQueueIsDeviceUnavailable) {
  const Outcome outcome = run("S", "cups:NO_SUCH_QUEUE");
  expect_report(outcome, "Device unavailable");
  EXPECT_EQ(outcome.status, 68);
  EXPECT_EQ(outcome.err, "quelb: printer cups:NO_SUCH_QUEUE: no such destination\n");
  EXPECT_EQ(scheduler_.jobs("all"), "");
}

TEST_F(CupsPrinting, AQueueRejectingJobsIsDeviceTimeoutAndAStoppedOneTakesTheJob) {
  ASSERT_EQ(scheduler_.run("/usr/sbin/cupsreject A"), "");
  const Outcome rejected = run("S", "cups:A");
  expect_report(rejected, "Device timeout");
  EXPECT_EQ(rejected.status, 24);
  EXPECT_EQ(rejected.err, "quelb: printer cups:A: not accepting jobs\n");
  EXPECT_EQ(scheduler_.jobs("all"), "");

  // Stopped but accepting: the job waits in the queue, as lp's would.
  ASSERT_EQ(scheduler_.run("/usr/sbin/cupsdisable B"), "");
  expect_printed(run("S", "cups:B"));
  EXPECT_NE(scheduler_.jobs("not-completed").find("B-"), std::string::npos)
      << scheduler_.jobs("all");
  ASSERT_EQ(scheduler_.run("/usr/sbin/cupsenable B"), "");
  ASSERT_TRUE(scheduler_.wait_for_jobs("B"));
  EXPECT_EQ(scheduler_.captured("B"), kCopy);
}

TEST_F(CupsPrinting, AQueueAskingForAPasswordIsPermissionDeniedWithoutAPrompt) {
  ASSERT_EQ(scheduler_.add_queue("P", "-o printer-op-policy=password"), "");
  // The library's own prompt would ask on the controlling terminal and wait there for an
  // answer; lp does. The run has one, and the screen is drawn on it.
  int master = -1;
  int slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  std::string terminal;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0)
      terminal.append(buffer, static_cast<std::size_t>(n));
  });
  quelb_test::RunOptions options;
  options.env = scheduler_.client_env();
  options.env["QUELB_PRINTER"] = "cups:P";
  options.env["TERM"] = "xterm";
  options.controlling_terminal = name;
  // A prompt waiting for an answer would hang the run long before this.
  options.watchdog = std::chrono::seconds(30);
  const Outcome outcome = quelb_test::run_quelb(worked_example("S"), options);
  close(slave);
  reader.join();
  close(master);
  EXPECT_FALSE(outcome.hung);
  expect_report(outcome, "Permission denied");
  EXPECT_EQ(outcome.status, 70);
  EXPECT_EQ(outcome.err, "quelb: printer cups:P: not authorised\n");
  EXPECT_EQ(terminal.find("assword"), std::string::npos) << terminal;
  EXPECT_EQ(scheduler_.captured("P"), "");
}

TEST_F(CupsPrinting, ADocumentTheSchedulerRefusesIsDeviceIoErrorAndNoCopy) {
  ASSERT_EQ(scheduler_.add_queue("D", "-o printer-op-policy=no-documents"), "");
  const Outcome outcome = run("S", "cups:D");
  expect_report(outcome, "Device I/O error");
  EXPECT_EQ(outcome.status, 57);
  EXPECT_TRUE(outcome.err.starts_with("quelb: printer cups:D: ")) << outcome.err;
  // The job that was created is cancelled, and nothing is printed.
  EXPECT_TRUE(scheduler_.wait_for_jobs("D")) << scheduler_.jobs("all");
  EXPECT_EQ(scheduler_.captured("D"), "");
}

TEST_F(CupsPrinting, NoSchedulerAtAllIsDeviceUnavailable) {
  scheduler_.stop();
  // Neither a named destination nor the default one can be found. (An unset QUELB_PRINTER
  // would go on to /dev/lp0, which a test must not print on.)
  const Outcome named = run("S", "cups:A");
  expect_report(named, "Device unavailable");
  EXPECT_EQ(named.status, 68);
  const std::string nobody = ": no scheduler at " + scheduler_.socket() + "\n";
  EXPECT_EQ(named.err, "quelb: printer cups:A" + nobody);
  const Outcome by_default = run("S", "cups:");
  expect_report(by_default, "Device unavailable");
  EXPECT_EQ(by_default.status, 68);
  EXPECT_EQ(by_default.err,
            "quelb: printer cups: (the default destination, the scheduler's)" + nobody);
  const Outcome from_lpdest = run("S", "cups:", {{"LPDEST", "B"}});
  EXPECT_EQ(from_lpdest.err,
            "quelb: printer cups:B (the default destination, from LPDEST)" + nobody);
}

// A bare name is a device path; when there is no such file but a CUPS destination of that name,
// the reason says what was probably meant.
TEST_F(CupsPrinting, ABareNameOfADestinationGetsAHint) {
  const Outcome outcome = run("S", "A");
  expect_report(outcome, "Device unavailable");
  EXPECT_EQ(outcome.status, 68);
  EXPECT_EQ(outcome.err, "quelb: printer A: " + std::string(std::strerror(ENOENT)) +
                             " (did you mean cups:A?)\n");
  const Outcome unknown = run("S", "NO_SUCH_QUEUE");
  EXPECT_EQ(unknown.err,
            "quelb: printer NO_SUCH_QUEUE: " + std::string(std::strerror(ENOENT)) + "\n");
}

// A scheduler that takes the connection and never answers: the run ends by itself once the
// wait's limit has passed, with the fault and its reason.
TEST_F(CupsPrinting, ASchedulerThatStopsAnsweringEndsTheRunAtTheLimit) {
  scheduler_.freeze();
  // With the library's own waits the run would still be waiting long after this.
  // The limit under its name, and under the earlier name that is still read.
  const Outcome by_default = run("S", "cups:", {{"QUELB_PRINTER_TIMEOUT", "2"}});
  const Outcome named = run("S", "cups:A", {{"QUELB_CUPS_TIMEOUT", "1"}});
  scheduler_.thaw();
  EXPECT_FALSE(named.hung);
  expect_report(named, "Device unavailable");
  EXPECT_EQ(named.status, 68);
  EXPECT_EQ(named.err, "quelb: printer cups:A: the scheduler did not answer within 1 s\n");
  EXPECT_EQ(by_default.status, 68);
  EXPECT_EQ(by_default.err,
            "quelb: printer cups: (the default destination, the scheduler's): the scheduler did "
            "not answer within 2 s\n");
}

// The break byte of a redirected input, while the run waits on a scheduler that does not
// answer: the run ends with *Break* at once, as during a read, and leaves no job behind.
TEST_F(CupsPrinting, TheBreakKeyEndsAWaitOnTheScheduler) {
  scheduler_.freeze();
  quelb_test::RunOptions options;
  options.env = scheduler_.client_env();
  options.env["QUELB_PRINTER"] = "cups:A";
  // Far beyond the watchdog: only the break can end the run in time.
  options.env["QUELB_PRINTER_TIMEOUT"] = "600";
  options.watchdog = std::chrono::seconds(20);
  const Outcome outcome = quelb_test::run_quelb(worked_example("S") + "\x03", options);
  scheduler_.thaw();
  EXPECT_FALSE(outcome.hung);
  EXPECT_EQ(outcome.status, 130);
  EXPECT_TRUE(outcome.out.ends_with(std::string(kAnswered) + "*Break*")) << outcome.out;
  EXPECT_EQ(outcome.err, "");
}

// The job of a destination driven step by step in this process. The library reads where the
// scheduler is once per process and keeps it: it is pointed at this test's own.
class CupsJob : public CupsPrinting {
 protected:
  void SetUp() override {
    CupsPrinting::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    using SetServer = void (*)(const char* server);
    auto set_server = reinterpret_cast<SetServer>(dlsym(library, "cupsSetServer"));
    ASSERT_NE(set_server, nullptr);
    set_server(scheduler_.socket().c_str());
    dlclose(library);
  }

  // Not null: the tests are skipped without the library.
  const platform::CupsLibrary* cups_ = platform::cups_library();
};

// The scheduler gone between two steps of the job: a copy it never took is not reported as
// printed.
TEST_F(CupsJob, ASchedulerGoneBeforeTheDocumentIsFinishedIsDeviceIoError) {
  platform::CupsPrinterDevice device(*cups_, "A");
  ASSERT_EQ(device.open(), 0);
  for (unsigned char c : std::string("AB\r\n"))
    ASSERT_EQ(device.write_byte(c), 0);
  scheduler_.kill_now();
  EXPECT_NE(device.finish(), 0);
  device.close();
}

// A scheduler that stops answering once the job exists: the finish waits no longer than the
// limit, and so does the cancel after it, which the scheduler does not confirm: the reason
// names the job.
TEST_F(CupsJob, ASchedulerThatStopsAnsweringDuringTheJobFailsAtTheLimit) {
  platform::CupsPrinterDevice device(*cups_, "A", {std::chrono::milliseconds(500), {}});
  ASSERT_EQ(device.open(), 0);
  scheduler_.freeze();
  int error = 0;
  for (unsigned char c : kCopy) {
    error = device.write_byte(c);
    if (error != 0) break;
  }
  if (error == 0) error = device.finish();
  device.close();
  scheduler_.thaw();
  EXPECT_EQ(error, ETIMEDOUT);
  EXPECT_EQ(device.reason(),
            "the scheduler did not answer within 0.5 s; job A-1 may still print: cancel A-1");
  EXPECT_EQ(scheduler_.captured("A"), "");
}

// A queue deleted after the run found it: no job, and the copy is not reported as printed.
TEST_F(CupsJob, AQueueDeletedAfterItWasFoundIsDeviceUnavailable) {
  platform::CupsPrinterDevice device(*cups_, "A");
  ASSERT_EQ(device.find(), 0);
  ASSERT_EQ(scheduler_.run("/usr/sbin/lpadmin -x A"), "");
  EXPECT_EQ(device.open(), ENOENT);
  EXPECT_EQ(device.reason(), "no such destination");
  device.close();
  EXPECT_EQ(scheduler_.jobs("all"), "");
}

// A queue deleted while its job was being sent takes the job with it: the copy is not printed,
// and the run says so, at the byte that met it or when the document is finished.
TEST_F(CupsJob, AQueueDeletedWhileTheCopyIsSentIsDeviceIoError) {
  platform::CupsPrinterDevice device(*cups_, "A");
  ASSERT_EQ(device.open(), 0);
  ASSERT_EQ(scheduler_.run("/usr/sbin/lpadmin -x A"), "");
  int error = 0;
  for (unsigned char c : kCopy) {
    error = device.write_byte(c);
    if (error != 0) break;
  }
  if (error == 0) error = device.finish();
  EXPECT_NE(error, 0);
  device.close();
  EXPECT_EQ(scheduler_.captured("A"), "");
}

// The library's finish when its wait for the answer runs out (a scheduler that stopped
// answering, after a minute): it records no status and returns the last one recorded. That is
// no success: the scheduler never said it took the copy.
TEST_F(CupsJob, AFinishThatGotNoAnswerIsDeviceIoError) {
  static const platform::CupsLibrary* real;
  real = cups_;
  platform::CupsLibrary unanswered = *cups_;
  unanswered.finish_dest_document = [](http_t*, cups_dest_t*, cups_dinfo_t*) {
    return real->last_error();
  };
  platform::CupsPrinterDevice device(unanswered, "A");
  ASSERT_EQ(device.open(), 0);
  for (unsigned char c : kCopy)
    ASSERT_EQ(device.write_byte(c), 0);
  EXPECT_NE(device.finish(), 0);
  device.close();
  EXPECT_TRUE(scheduler_.wait_for_jobs("A")) << scheduler_.jobs("all");
  EXPECT_EQ(scheduler_.captured("A"), "");
}

}  // namespace
