// The built program given arguments: what it answers on each stream, and that it neither starts
// the dialogue nor reads its input.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/program_start.h"

namespace {

struct Answer {
  std::string out, err;
  int status = -1;
  bool hung = false;
};

// Runs the program with args, standard input a pipe that stays open (a dialogue would wait on
// it for ever), standard output and standard error on pipes, in a session of its own.
Answer run_with(const std::vector<std::string>& args) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      close(fd);
    quelb_test::exec_program(args);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  Answer a;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&a.out, &a.err};
  int open_streams = 2;
  while (open_streams > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      a.hung = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(p, 2, 100) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (p[k].revents == 0) continue;
      char buf[4096];
      const ssize_t n = read(p[k].fd, buf, sizeof buf);
      if (n > 0) {
        into[k]->append(buf, static_cast<std::size_t>(n));
      } else {
        p[k].fd = -1;
        --open_streams;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  for (int fd : {in[1], out[0], err[0]})
    close(fd);
  a.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return a;
}

TEST(CommandLine, HelpAndVersionEndWithStatus0) {
  for (const char* arg : {"--help", "-h"}) {
    SCOPED_TRACE(arg);
    const Answer a = run_with({arg});
    ASSERT_FALSE(a.hung);
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(a.out.starts_with("Usage: quelb")) << a.out;
    EXPECT_NE(a.out.find("QUELB_PRINTER"), std::string::npos);
    EXPECT_EQ(a.err, "");
  }
  for (const char* arg : {"--version", "-V"}) {
    const Answer a = run_with({arg});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, std::string("quelb ") + QUELB_VERSION + "\n");
    EXPECT_EQ(a.err, "");
  }
}

TEST(CommandLine, AnythingElseIsRefusedWithStatus2AndNoDialogue) {
  const std::vector<std::vector<std::string>> refused = {
      {"--x"}, {"-x"}, {"file.txt"}, {"--help", "extra"}};
  for (const auto& args : refused) {
    SCOPED_TRACE(args[0]);
    const Answer a = run_with(args);
    ASSERT_FALSE(a.hung);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.out, "");  // no dialogue, no screen
    ASSERT_FALSE(a.err.empty());
    EXPECT_EQ(a.err.find('\n'), a.err.size() - 1) << a.err;  // one line
    EXPECT_NE(a.err.find(args.back()), std::string::npos) << a.err;
    EXPECT_NE(a.err.find("--help"), std::string::npos) << a.err;
  }
}

}  // namespace
