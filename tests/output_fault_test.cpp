// A redirected standard output that refuses a write ends the run: quietly with 141 when its
// reader has gone, else with one line on standard error and 61 or 57. Whole runs through pipes
// and devices, and the sink and the status table on their own.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "console/errors.h"
#include "console/standard_output.h"
#include "platform/stdio.h"
#include "tests/support/child_process.h"
#include "tests/support/program_run.h"

namespace {

struct ShellRun {
  std::string out;  // what the command line wrote on its standard output and error
};

// Runs a bash command line in which the command quelb runs the program, in a session of its
// own (no terminal to draw on), under a generous time-out: a run that never ends shows as
// status 124.
ShellRun shell(const std::string& script) {
  const std::string program = "quelb() { " + quelb_test::program_shell_command() + " \"$@\"; }\n";
  quelb_test::ChildSpec child;
  child.argv = {"bash", "-c", program + script};
  quelb_test::RunIo io;
  io.merge_err = true;
  io.deadline = std::chrono::seconds(120);
  const quelb_test::Captured run = quelb_test::run_child(child, io);
  return {run.hung ? run.out + "status 124\n" : run.out};
}

TEST(OutputFault, AFullDeviceEndsTheRunWithTheReasonAndStatus61) {
  const ShellRun run =
      shell("printf \"" + std::string("3\\n1\\n2\\n1\\n1\\n1.5\\n2\\n0\\n.5\\n1\\nN\\n") +
            "\" | quelb > /dev/full; echo \"status $?\"");
  EXPECT_EQ(run.out,
            "quelb: standard output: " + std::string(std::strerror(ENOSPC)) + "\nstatus 61\n");
}

// SIGXFSZ is ignored, so a file size limit is a write that fails like a full device.
TEST(OutputFault, AFileSizeLimitEndsTheRunWithTheReasonAndStatus61) {
  const ShellRun run = shell(
      "cd \"$(mktemp -d)\" && (ulimit -f 0; printf '3\\n' | quelb > out.txt; "
      "echo \"status $?\"); rm -r \"$PWD\"");
  EXPECT_EQ(run.out,
            "quelb: standard output: " + std::string(std::strerror(EFBIG)) + "\nstatus 61\n");
}

TEST(OutputFault, AClosedStandardOutputEndsTheRunWithStatus57) {
  const ShellRun run = shell("printf \"3\\n\" | quelb >&-; echo \"status $?\" >&2");
  EXPECT_EQ(run.out,
            "quelb: standard output: " + std::string(std::strerror(EBADF)) + "\nstatus 57\n");
}

// Without standard input and output, what the program opens itself must not take their numbers:
// the run would read its own output back as keys.
TEST(OutputFault, NoStandardInputAndOutputEndsTheRunWithStatus57) {
  const ShellRun run = shell("quelb <&- >&-; echo \"status $?\" >&2");
  EXPECT_EQ(run.out,
            "quelb: standard output: " + std::string(std::strerror(EBADF)) + "\nstatus 57\n");
}

TEST(OutputFault, TheReaderGoneEndsTheRunQuietlyWith141) {
  // Every answer is refused, so without the fault the run would never end.
  const ShellRun run =
      shell("yes x | quelb | head -c 100 > /dev/null; echo \"status ${PIPESTATUS[1]}\"");
  EXPECT_EQ(run.out, "status 141\n");
}

TEST(OutputFault, HelpOnAFullDeviceFailsTheSameWay) {
  EXPECT_EQ(shell("quelb --help > /dev/full; echo \"status $?\"").out,
            "quelb: standard output: " + std::string(std::strerror(ENOSPC)) + "\nstatus 61\n");
}

TEST(OutputFault, StatusOfEachFailure) {
  struct Case {
    int error;
    int status;
  } cases[] = {
      {EPIPE, 141}, {ENOSPC, console::kErrDiskFull},   {EDQUOT, 61},
      {EFBIG, 61},  {EIO, console::kErrDeviceIoError}, {EBADF, 57},
      {EINVAL, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(console::output_fault_status(c.error), c.status);
  }
}

TEST(OutputFault, TheSinkThrowsAtTheFlushThatFailsAndDropsWhatItHeld) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  {
    platform::BufferedFdSink sink(full);
    sink.write("held back");  // below the buffer's size: nothing is written yet
    try {
      sink.flush();
      ADD_FAILURE() << "the flush did not fail";
    } catch (const console::OutputFault& fault) {
      EXPECT_EQ(fault.system_error, ENOSPC);
    }
    sink.flush();  // nothing left to write, nothing fails
    EXPECT_THROW(sink.write(std::string(5000, 'x')), console::OutputFault);  // a full buffer
  }
  close(full);
}

// A pipe left non-blocking by whoever shares it refuses writes while its reader is behind
// (EAGAIN): the sink waits for the reader, and every byte arrives in order.
TEST(OutputFault, ASlowReaderOfANonBlockingPipeIsNoFailure) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  std::string sent;
  for (int k = 0; sent.size() < 256 * 1024; ++k)
    sent += std::to_string(k) + "\r\n";
  std::thread writer([&] {
    platform::BufferedFdSink sink(fds[1]);
    EXPECT_NO_THROW({
      for (std::size_t at = 0; at < sent.size(); at += 1000)
        sink.write(std::string_view(sent).substr(at, 1000));
      sink.flush();
    });
    close(fds[1]);
  });
  std::string received;
  char byte;
  // One byte at a time: the writer fills the pipe long before it is emptied.
  while (read(fds[0], &byte, 1) == 1)
    received += byte;
  writer.join();
  close(fds[0]);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
}

}  // namespace

namespace {

// The batch form's standard output fails as the dialogue's does, with the rows written so far
// dropped no later than the failure.
TEST(OutputFault, BatchFormEndsAsTheDialogueDoes) {
  // A file of 20000 profiles, far more rows than standard output holds back.
  const std::string file =
      "f=$(mktemp); trap 'rm -f $f' EXIT; { echo profile,H,B,Z,Y,V; for i in $(seq 1 20000); do "
      "echo p$i,2,5,0,0,1; echo p$i,2,5,0,2,1; done; } > $f; ";
  EXPECT_EQ(shell(file + "quelb --batch $f > /dev/full; echo \"status $?\"").out,
            "quelb: standard output: " + std::string(std::strerror(ENOSPC)) + "\nstatus 61\n");
  EXPECT_EQ(shell(file + "quelb --batch $f | head -c 10; echo \" status ${PIPESTATUS[0]}\"").out,
            "profile,N, status 141\n");
  EXPECT_EQ(shell(file + "quelb --batch $f >&-; echo \"status $?\" >&2").out,
            "quelb: standard output: " + std::string(std::strerror(EBADF)) + "\nstatus 57\n");
}

}  // namespace
