// Printing through a private scheduler behind a relay (printer_cups_relay.h) that stops the
// scheduler, kills it or cuts the connection at each IPP operation of the job: the run ends with
// the printer error of the step it met, its report at the print statement that met it, and a
// reason line that says what happened. A job the run gave up and could not cancel is named in
// the reason with the command that cancels it, since the scheduler may still print it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "platform/printer/cups_library.h"
#include "tests/support/printer_cups_relay.h"
#include "tests/support/printer_cups_scheduler.h"
#include "tests/support/program_run.h"
#include "tests/support/report_check.h"
#include "tests/support/worked_example.h"

namespace {

using quelb_test::Outcome;
using quelb_test::RelayFault;

constexpr RelayFault kStop = RelayFault::kStop;
constexpr RelayFault kKill = RelayFault::kKill;
constexpr RelayFault kCut = RelayFault::kCut;
constexpr RelayFault kMute = RelayFault::kMute;

// A private scheduler with one queue, Q1, and the relay in front of it.
class RelayedScheduler {
 public:
  // Why it cannot run here, or empty.
  static std::string missing() {
    if (const std::string why = quelb_test::PrivateScheduler::missing(); !why.empty()) return why;
    if (platform::cups_library() == nullptr) return "libcups.so.2 cannot be loaded for this CPU";
    return "";
  }

  // Empty once it runs, else what went wrong.
  std::string start() {
    if (std::string failed = scheduler.start(); !failed.empty()) return failed;
    if (std::string failed = scheduler.add_queue("Q1"); !failed.empty()) return failed;
    relay.emplace(
        scheduler.socket(), [this] { scheduler.freeze(); }, [this] { scheduler.kill_now(); });
    return relay->start(relay_socket());
  }

  // The worked example answered "S", printing on Q1 through the relay, every wait 1 s at most.
  Outcome print() {
    quelb_test::RunOptions options;
    options.env = scheduler.client_env();
    options.env["CUPS_SERVER"] = relay_socket();
    options.env["QUELB_PRINTER"] = "cups:Q1";
    options.env["QUELB_PRINTER_TIMEOUT"] = "1";
    options.watchdog = std::chrono::seconds(30);
    return quelb_test::run_quelb(quelb_test::worked_example("S"), options);
  }

  quelb_test::PrivateScheduler scheduler;
  // Once started.
  std::optional<quelb_test::SchedulerRelay> relay;

 private:
  std::string relay_socket() const { return scheduler.dir() + "/relay.sock"; }
};

class CupsFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = RelayedScheduler::missing(); !why.empty()) {
      GTEST_SKIP() << "no CUPS scheduler to test with: " << why;
    }
  }
};

// The source line that `place` (XXXX:XXXX) of the program stands for, as its line table has it
// for the outermost function: empty where the table cannot tell (addr2line is missing, or the
// program is built for another CPU).
std::string source_line_of(const std::string& place) {
  const std::string address = "0x" + place.substr(0, 4) + place.substr(5);
  const quelb_test::Captured lines =
      quelb_test::run_shell("addr2line -i -e " QUELB_BINARY " " + address);
  if (lines.status != 0 || lines.out.starts_with("??")) return "";
  // The last line named is the outermost function's; a debug build adds a discriminator.
  const std::string out = lines.out;
  const std::regex named("calc/report\\.cpp:([0-9]+)");
  std::string number;
  for (auto m = std::sregex_iterator(out.begin(), out.end(), named); m != std::sregex_iterator();
       ++m)
    number = (*m)[1].str();
  if (number.empty()) return out;
  std::ifstream source(QUELB_SOURCE_DIR "/calc/report.cpp");
  std::string line;
  for (int n = std::stoi(number); n > 0 && std::getline(source, line); --n) {
  }
  return line;
}

// The report follows the answer, and its place is a print statement's of the copy: not
// 0000:0000, and where the program's line table tells, a statement that prints.
void expect_report_at_the_copy(const Outcome& run, const std::string& message) {
  const std::string answered = quelb_test::kCopy + quelb_test::kQuestion + "S\r\n";
  ASSERT_TRUE(quelb_test::report_follows(run.out, answered, message));
  std::smatch at;
  ASSERT_TRUE(std::regex_search(run.out, at, std::regex("at address ([0-9A-F]{4}:[0-9A-F]{4})")));
  const std::string place = at[1].str();
  ASSERT_NE(place, "0000:0000");
  const std::string line = source_line_of(place);
  if (!line.empty()) {
    EXPECT_TRUE(line.find("print_text(") != std::string::npos ||
                line.find("print_number(") != std::string::npos)
        << place << " is " << line;
  }
}

TEST_F(CupsFaults, EachFaultAtEachStepIsToldAsItHappened) {
  const std::string closed = "the scheduler closed the connection";
  const std::string silent = "the scheduler did not answer within 1 s";
  const std::string may_print = "; job Q1-1 may still print: cancel Q1-1";
  const struct {
    const char* step;
    std::uint16_t operation;
    int nth;
    RelayFault fault;
    int status;
    std::string reason;
  } cases[] = {
      // Looking the destination up, then its details: no job yet.
      {"lookup", quelb_test::kGetPrinterAttributes, 1, kStop, 68, silent},
      {"lookup", quelb_test::kGetPrinterAttributes, 1, kKill, 68, closed},
      {"details", quelb_test::kGetPrinterAttributes, 2, kStop, 68, silent},
      {"details", quelb_test::kGetPrinterAttributes, 2, kKill, 68, closed},
      {"details", quelb_test::kGetPrinterAttributes, 2, kCut, 68, closed},
      // The job's creation: the job is not known to exist.
      {"create", quelb_test::kCreateJob, 1, kStop, 68, silent},
      {"create", quelb_test::kCreateJob, 1, kKill, 68, closed},
      {"create", quelb_test::kCreateJob, 1, kCut, 68, closed},
      // The document: the job exists. A scheduler cut off takes the cancel on a connection of
      // its own; one stopped or killed does not, and the job may still print.
      {"document", quelb_test::kSendDocument, 1, kStop, 57, silent + may_print},
      {"document", quelb_test::kSendDocument, 1, kKill, 57, closed + may_print},
      {"document", quelb_test::kSendDocument, 1, kCut, 57, closed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << ", fault " << static_cast<int>(c.fault));
    // A scheduler of its own for each case: a killed one is gone, a stopped one holds requests.
    RelayedScheduler cups;
    ASSERT_EQ(cups.start(), "");
    cups.relay->arm(c.operation, c.fault, c.nth);
    const Outcome run = cups.print();
    cups.scheduler.thaw();
    EXPECT_EQ(cups.relay->fired(), 1);
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.status, c.status);
    expect_report_at_the_copy(run, c.status == 68 ? "Device unavailable" : "Device I/O error");
    EXPECT_EQ(run.err, "quelb: printer cups:Q1: " + c.reason + "\n");
    if (c.fault == kCut) {
      // Whatever job there is has been cancelled, and nothing is printed.
      EXPECT_TRUE(cups.scheduler.wait_for_jobs("Q1")) << cups.scheduler.jobs("all");
      EXPECT_EQ(cups.scheduler.captured("Q1"), "");
    }
  }
}

// A cut at the first lookup: the library asks again on a connection of its own, and the copy is
// printed as if nothing had happened.
TEST_F(CupsFaults, ALookupCutOffIsAskedAgain) {
  RelayedScheduler cups;
  ASSERT_EQ(cups.start(), "");
  cups.relay->arm(quelb_test::kGetPrinterAttributes, kCut);
  const Outcome run = cups.print();
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(cups.scheduler.wait_for_jobs("Q1")) << cups.scheduler.jobs("all");
  EXPECT_EQ(cups.scheduler.captured("Q1"), quelb_test::kCopy);
}

// A scheduler that takes the whole document and whose answer is lost, and the cancel lost on the
// way too: the run gives up, and the scheduler prints the copy after all. The run's reason had
// said that it might, and how to stop it.
TEST_F(CupsFaults, ACopyTheSchedulerPrintsAfterAllWasNamed) {
  RelayedScheduler cups;
  ASSERT_EQ(cups.start(), "");
  cups.relay->arm(quelb_test::kSendDocument, kMute);
  cups.relay->arm(quelb_test::kCancelJob, kCut);
  const Outcome run = cups.print();
  EXPECT_EQ(run.status, 57);
  EXPECT_EQ(run.err,
            "quelb: printer cups:Q1: the scheduler did not answer within 1 s; job Q1-1 may still "
            "print: cancel Q1-1\n");
  EXPECT_EQ(cups.relay->fired(), 2);
  ASSERT_TRUE(cups.scheduler.wait_for_job("Q1-1")) << cups.scheduler.jobs("all");
  EXPECT_EQ(cups.scheduler.captured("Q1"), quelb_test::kCopy);
}

}  // namespace
