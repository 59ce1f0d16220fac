// The batch form as a whole program: its command line, standard error, exit status, and a
// terminal that it never writes to.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_run.h"

namespace {

// Runs the built program through run_quelb and compares what comes back with exact text. One table
// pairs command lines with their output, message and status, a second test reads the plot back
// from disk, and a third gives the program a pseudo-terminal and listens at its other end.
// read_file returns an empty string for a file that cannot be opened, so a plot that was never
// written fails the content checks.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kWorked = "profile,H,B,Z,Y,V\nex,1,2,1,0,1\nex,1,2,1,.5,1.5\nex,1,2,1,1,2\n";

TEST(BatchProgram, CommandLines) {
  const std::string dir = testing::TempDir();
  const std::string file = dir + "/batch_in.csv";
  std::ofstream(file) << kWorked;
  const std::string row = "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok,\n";
  const std::string header = "profile,N,H,B,Z,VM,ALFA,BETA,covered,status,notes\n";
  const std::string json =
      "{\"profile\":\"ex\",\"N\":3,\"H\":1,\"B\":2,\"Z\":1,\"VM\":1.5833334,\"ALFA\":1.1389414,"
      "\"BETA\":1.0470914,\"covered\":1,\"status\":\"ok\",\"notes\":\"\"}\n";
  const struct {
    std::vector<std::string> args;
    std::string input, out, err;
    int status;
  } cases[] = {
      {{"--batch"}, kWorked, header + row, "", 0},
      {{"--batch", "-", file}, kWorked, header + row + row, "", 0},
      {{"--batch", file, "--format=json"}, "", json, "", 0},
      // Options anywhere, --batch among them.
      {{"--format", "json", "--batch", file}, "", json, "", 0},
      {{file, "--batch"}, "", header + row, "", 0},
      {{"--jobs", "2", "--batch", file}, "", header + row, "", 0},
      {{"--plot", "p.png", "--batch", file},
       "",
       "",
       "quelb: the plot's file 'p.png' does not end in .svg (see quelb --help)\n",
       2},
      {{"--batch", "--", "--format"}, "", "", "quelb: --format: No such file or directory\n", 2},
      {{"--batch", dir}, "", "", "quelb: " + dir + ": Is a directory\n", 2},
      {{"--batch", "--format", "xml"},
       "",
       "",
       "quelb: unknown format 'xml', csv or json (see quelb --help)\n",
       2},
      {{"--batch", "--plot"},
       "",
       "",
       "quelb: option '--plot' needs a value (see quelb --help)\n",
       2},
      {{"--batch", "--plot", "/nonexistent/p.svg"},
       kWorked,
       "",
       "quelb: /nonexistent/p.svg: No such file or directory\n",
       2},
      {{"--batch", "-x\x1b"}, "", "", "quelb: unknown option '-x\\x1b' (see quelb --help)\n", 2},
      // Without --batch, file operands and the batch options are refused as ever; so is
      // --batch after "--".
      {{file}, "", "", "quelb: unexpected argument '" + file + "' (see quelb --help)\n", 2},
      {{"--format", "csv"}, "", "", "quelb: unknown option '--format' (see quelb --help)\n", 2},
      {{"--", "--batch"}, "", "", "quelb: unexpected argument '--batch' (see quelb --help)\n", 2},
      // Any number of threads gives the same rows; 0 is one a processor.
      {{"--batch", "--jobs", "3", file, "-"}, kWorked, header + row + row, "", 0},
      {{"--batch", "--jobs=0"}, kWorked, header + row, "", 0},
      {{"--batch", "--jobs=1000", file}, "", header + row, "", 0},
      {{"--batch", "--jobs", "-1"},
       "",
       "",
       "quelb: option '--jobs' takes a whole number of threads, not '-1' (see quelb --help)\n",
       2},
      {{"--batch", "--jobs="},
       "",
       "",
       "quelb: option '--jobs' takes a whole number of threads, not '' (see quelb --help)\n",
       2},
      {{"--batch", "--jobs"},
       "",
       "",
       "quelb: option '--jobs' needs a value (see quelb --help)\n",
       2},
  };
  for (const auto& c : cases) {
    quelb_test::RunOptions options;
    options.args = c.args;
    const quelb_test::Outcome run = quelb_test::run_quelb(c.input, options);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(BatchProgram, PlotFileIsWritten) {
  const std::string svg = testing::TempDir() + "/batch_plot.svg";
  quelb_test::RunOptions options;
  options.args = {"--batch", "--plot", svg};
  const quelb_test::Outcome run = quelb_test::run_quelb(kWorked, options);
  EXPECT_EQ(run.status, 0);
  const std::string picture = read_file(svg);
  EXPECT_TRUE(picture.starts_with("<?xml version=\"1.0\""));
  EXPECT_NE(picture.find("ex  VM 1.583  ALFA 1.139  BETA 1.047"), std::string::npos);
}

// A workbook saved by a spreadsheet in a Brazilian locale: a first line sep=;, units in the
// header, Windows-1252 names, decimal commas, CR LF, extra quoted columns (one of two lines),
// a row of separators only, points from the surface down and a value missing.
TEST(BatchProgram, WorkbookOfASpreadsheet) {
  const std::string file = std::string(QUELB_SOURCE_DIR) + "/tests/data/workbook-1252.csv";
  quelb_test::RunOptions options;
  options.args = {"--batch", file};
  const quelb_test::Outcome run = quelb_test::run_quelb("", options);
  EXPECT_EQ(
      run.out,
      "profile;N;H;B;Z;VM;ALFA;BETA;covered;status;notes\n"
      "Ribeir\xc3\xa3o Preto;5;1,85;4;1,5;0,77560085;1,2885627;1,1310304;0,8918919;ok;points "
      "reversed (given from the surface down)\n"
      "C\xc3\xb3rrego S\xc3\xa3o Jo\xc3\xa3o;3;0,5;1,2;0;0,22829999;2,6656392;1,626584;0,62;ok;"
      "points cover 0,62 of the depth: ALFA and BETA are too high (the zones outside them "
      "count as still water)\n"
      "A\xc3\xa7ude \xe2\x80\x93 sa\xc3\xad"
      "da;3;2,4;12;2;0,70217746;1,9434012;1,3820999;"
      "0,87499994;ok;reverse flow at 1 point\n"
      "Po\xc3\xa7o 3;2;1,1;3;1;;;;;\"error: line 17, column 7: V \"\"n/d\"\" is not a "
      "number\";\n");
  EXPECT_EQ(run.err, "quelb: " + file + ": not UTF-8, read as Windows-1252\n");
  EXPECT_EQ(run.status, 1);
}

// The batch form with its standard input and output on pipes of the test's, fed and read a
// piece at a time.
class PipedBatch {
 public:
  // `prefix` runs the program (taskset and its arguments, say).
  explicit PipedBatch(const std::vector<std::string>& args, std::vector<std::string> prefix = {}) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    quelb_test::ChildSpec child;
    child.argv = std::move(prefix);
    for (const std::string& word : quelb_test::program_command(args))
      child.argv.push_back(word);
    child.in = in[0];
    child.out = out[1];
    pid = quelb_test::start_child(child);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~PipedBatch() {
    close_input();
    if (out_ >= 0) close(out_);
    if (pid > 0) end();
  }

  void send(const std::string& text) {
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_input() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  // What standard output has written within `seconds`: `wanted` bytes, or less at its end.
  std::string received(std::size_t wanted, int seconds = 20) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (got.size() < wanted && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  // The exit status.
  int end() {
    const int status =
        quelb_test::wait_child(pid, std::chrono::steady_clock::now() + std::chrono::seconds(20))
            .status;
    pid = -1;
    return status;
  }

  pid_t pid = -1;

 private:
  int in_ = -1, out_ = -1;
};

const std::string kHeader = "profile,N,H,B,Z,VM,ALFA,BETA,covered,status,notes\n";
const std::string kWorkedRow = "ex,3,1,2,1,1.5833334,1.1389414,1.0470914,1,ok,\n";

// Each row is out once its profile has ended and more input is waited for, however many
// threads compute: the next profile's first row is written, and the row before it is read
// before anything more is sent.
TEST(BatchProgram, RowsAreOutBeforeMoreInputIsWaitedFor) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    PipedBatch run({"--batch", "--jobs", jobs});
    ASSERT_GT(run.pid, 0);
    run.send(kWorked + "u,2,5,0,0,1\n");
    EXPECT_EQ(run.received(kHeader.size() + kWorkedRow.size()), kHeader + kWorkedRow);
    run.send("u,2,5,0,2,1\n");
    run.close_input();
    EXPECT_EQ(run.received(1000), "u,2,2,5,0,1,1,1,1,ok,\n");
    EXPECT_EQ(run.end(), 0);
  }
}

// Without --jobs (or with 0) the profiles are computed on one thread a processor that the
// program may run on, as taskset sets them; --jobs N is N threads, whatever the processors.
TEST(BatchProgram, ThreadsAreTheProcessorsItMayUse) {
#ifdef QUELB_EMULATOR
  GTEST_SKIP() << "the emulator's own threads are the program's too";
#endif
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c)
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  if (cpus.size() < 2) GTEST_SKIP() << "one processor only";
  const std::string one = std::to_string(cpus[0]), two = one + "," + std::to_string(cpus[1]);
  const struct {
    std::string cpus;
    std::vector<std::string> args;
    std::size_t threads;
  } cases[] = {
      {one, {"--batch"}, 1},
      {two, {"--batch"}, 2},
      {two, {"--batch", "--jobs=0"}, 2},
      {two, {"--batch", "--jobs", "1"}, 1},
      {one, {"--batch", "--jobs", "3"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "on " << c.cpus << ": " << c.args.back());
    PipedBatch run(c.args, {"taskset", "-c", c.cpus});
    ASSERT_GT(run.pid, 0);
    // Once the first row is out, the threads that compute have started.
    run.send(kWorked + "u,2,5,0,0,1\n");
    ASSERT_EQ(run.received(kHeader.size() + kWorkedRow.size()), kHeader + kWorkedRow);
    std::size_t threads = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(run.pid) + "/task")) {
      (void)entry;
      ++threads;
    }
    EXPECT_EQ(threads, c.threads);
    run.send("u,2,5,0,2,1\n");
    run.close_input();
    EXPECT_EQ(run.end(), 0);
  }
}

// With a terminal as its controlling terminal, the batch form writes nothing to it and leaves
// its modes as they were, whatever the input holds.
TEST(BatchProgram, NeverWritesToTheTerminal) {
  int master = -1, slave = -1;
  char name[128];
  // The child opens the terminal by this name, while the test keeps both descriptors for itself.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios before{};
  tcgetattr(slave, &before);
  quelb_test::RunOptions options;
  options.args = {"--batch"};
  options.controlling_terminal = name;
  // Escape sequences stand both in the name and in V; V is then no number, so the profile fails
  // with status 1 and its message has to quote the sequence harmlessly.
  const quelb_test::Outcome run =
      quelb_test::run_quelb("profile,H,B,Z,Y,V\n\x1b[2J,1,2,1,0,\x1b]0;x\x07\n", options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  pollfd p{master, POLLIN, 0};
  // Anything written to the slave would make the master readable, so 0, a timeout after 100 ms,
  // means silence. The slave must still be open here, since closing its last descriptor raises a
  // hang-up that poll also reports.
  EXPECT_EQ(poll(&p, 1, 100), 0) << "the terminal was written to";
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  close(slave);
  close(master);
}

}  // namespace
