#pragma once
// The one way the tests start a child process: the program through a pipe or on a
// pseudo-terminal, the CUPS scheduler and its tools, tic, a shell command line, a forked child
// running a piece of the test itself.
//
// Every child starts as a process started by a login shell would: every signal at its default
// disposition and none blocked (whatever the test process set for itself, such as an ignored
// SIGPIPE, is not inherited, so no test depends on the tests that ran before it in the same
// process; see prepare_child for a forked child), in a session of its own unless told
// otherwise, with the environment it is given.
// Between fork() and exec only async-signal-safe calls are made: the argument and environment
// arrays are built before the fork.
//
// Whether a started program waits for a key is seen the same way on every CPU, emulated or not
// (see waits_for_key): it sleeps in poll() and stays asleep for longer than any pause the
// program takes with a time limit.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace quelb_test {

struct ChildSpec {
  // The command; argv[0] is looked up in PATH. Empty for a forked child that runs `body`.
  std::vector<std::string> argv;
  // The environment: the test process's own, or none at all when `clear_env`, then `env` set
  // and `unset` removed.
  bool clear_env = false;
  std::map<std::string, std::string> env;
  std::vector<std::string> unset;
  // Descriptors of the test process that become the child's standard input, output and error
  // (-1: the test process's own). Every other descriptor the helpers open is close-on-exec.
  int in = -1, out = -1, err = -1;
  // A new session, so that the child has no controlling terminal; `terminal` (a descriptor of a
  // terminal) then becomes its controlling terminal.
  bool new_session = true;
  int terminal = -1;
  // The child is sent SIGTERM when the test process ends: a test that dies leaves no server.
  bool end_with_parent = false;
};

// The exit status of a wait: the status given to exit(), or 128 + the signal that ended it.
inline int exit_code(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

namespace detail {

inline std::vector<std::string> environment_of(const ChildSpec& child) {
  std::map<std::string, std::string> vars;
  if (!child.clear_env) {
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry = *e;
      const std::size_t eq = entry.find('=');
      if (eq != std::string_view::npos)
        vars.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
  }
  for (const auto& [name, value] : child.env)
    vars[name] = value;
  for (const std::string& name : child.unset)
    vars.erase(name);
  std::vector<std::string> entries;
  for (const auto& [name, value] : vars)
    entries.push_back(name + "=" + value);
  return entries;
}

inline std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> p;
  for (std::string& w : words)
    p.push_back(w.data());
  p.push_back(nullptr);
  return p;
}

// In the child: what every child gets before it runs anything. A signal the test process
// ignores is back at its default and none is blocked: exec keeps both, and resets to the default
// every signal with a handler. A forked child that runs part of the test keeps those handlers:
// the code that installed them is copied with its record of having done so.
inline void prepare_child(const ChildSpec& child) {
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction found {};
    if (s == SIGKILL || s == SIGSTOP || sigaction(s, nullptr, &found) != 0) continue;
    if (found.sa_handler == SIG_IGN && !(found.sa_flags & SA_SIGINFO)) signal(s, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (child.end_with_parent) prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (child.new_session) {
    setsid();
    if (child.terminal >= 0) ioctl(child.terminal, TIOCSCTTY, 0);
  }
  const int from[3] = {child.in, child.out, child.err};
  for (int fd = 0; fd < 3; ++fd)
    if (from[fd] >= 0 && from[fd] != fd) dup2(from[fd], fd);
  // The originals are closed (once each: one descriptor may stand for all three).
  for (int fd = 0; fd < 3; ++fd) {
    bool again = false;
    for (int before = 0; before < fd; ++before)
      again = again || from[before] == from[fd];
    if (from[fd] > 2 && !again && from[fd] != child.terminal) close(from[fd]);
  }
  if (child.terminal > 2) close(child.terminal);
}

}  // namespace detail

// Starts the child: the command of `child`, or, when `body` is given, a fork of the test process
// that runs it and ends with _exit(0) (body may end sooner itself). Returns its process id, or
// -1 when it could not be started. A command that cannot be run ends with status 127.
inline pid_t start_child(const ChildSpec& child, const std::function<void()>& body = {}) {
  std::vector<std::string> words = child.argv;
  std::vector<std::string> env = detail::environment_of(child);
  std::vector<char*> argv = detail::pointers(words);
  std::vector<char*> envp = detail::pointers(env);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  detail::prepare_child(child);
  if (body) {
    if (child.clear_env) clearenv();
    for (const auto& [name, value] : child.env)
      setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : child.unset)
      unsetenv(name.c_str());
    body();
    _exit(0);
  }
  if (argv[0] != nullptr) execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

// In a child forked by other code: becomes `argv` with the dispositions and mask of every child,
// or ends with status 127. (For code that has forked already; new tests use start_child.)
[[noreturn]] inline void become(const std::vector<std::string>& argv) {
  ChildSpec child;
  child.new_session = false;
  detail::prepare_child(child);
  std::vector<std::string> words = argv;
  std::vector<char*> p = detail::pointers(words);
  if (p[0] != nullptr) execvp(p[0], p.data());
  _exit(127);
}

// Waits for the child to end, at most until `deadline`, after which it is killed. Returns its
// exit code (see exit_code) and whether it had to be killed.
struct Ended {
  int status = -1;
  bool hung = false;
};
inline Ended wait_child(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  Ended end;
  int status = 0;
  for (;;) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0) return end;
    if (std::chrono::steady_clock::now() > deadline) {
      end.hung = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  end.status = exit_code(status);
  return end;
}

// What a child run to its end through pipes wrote.
struct Captured {
  std::string out;      // its standard output (and its standard error, when merged)
  std::string err;      // its standard error, when kept apart
  int status = -1;      // see exit_code
  bool exited = false;  // ended through exit(), not by a signal or the deadline
  bool hung = false;    // killed at the deadline
};

struct RunIo {
  // Written to its standard input, which is then closed; std::nullopt: a pipe that stays open
  // until the child has ended (a child that reads it waits for ever).
  std::optional<std::string> input = std::string();
  bool merge_err = false;  // standard error into `out`; else kept in `err`
  // A child that outlives this is hung and is killed; no healthy run comes near it.
  std::chrono::seconds deadline{60};
  // Told the child's process id as soon as it runs.
  std::function<void(pid_t)> started;
};

// Runs the child to its end with its standard input, output and error on pipes.
inline Captured run_child(ChildSpec child, const RunIo& io = {}) {
  Captured run;
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0) return run;
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return run;
  child.in = in[0];
  child.out = out[1];
  child.err = io.merge_err ? out[1] : err[1];
  const pid_t pid = start_child(child);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    for (int fd : {in[1], out[0], err[0]})
      close(fd);
    return run;
  }
  if (io.started) io.started(pid);
  std::thread feeder;
  if (io.input) {
    // A child may end before it has read all of its input: the write that finds the pipe
    // closed must not end the test process, so SIGPIPE is blocked in this thread alone and the
    // one it raised is taken back.
    feeder = std::thread([fd = in[1], &text = *io.input] {
      sigset_t pipe_signal;
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      std::size_t done = 0;
      while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
      const timespec now{};
      sigtimedwait(&pipe_signal, nullptr, &now);
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + io.deadline;
  pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open_streams = 2;
  while (open_streams > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      run.hung = true;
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
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (feeder.joinable()) {
    feeder.join();
  } else {
    close(in[1]);
  }
  run.exited = WIFEXITED(status);
  run.status = exit_code(status);
  return run;
}

// A shell command line run to its end, standard input /dev/null, standard error merged: its
// output and status.
inline Captured run_shell(const std::string& command,
                          std::chrono::seconds deadline = std::chrono::seconds(60)) {
  ChildSpec child;
  child.argv = {"/bin/sh", "-c", command + " </dev/null"};
  RunIo io;
  io.merge_err = true;
  io.deadline = deadline;
  return run_child(child, io);
}

// ---- Whether a started program waits for a key ----------------------------------------------

// What /proc shows of a process's main thread: its state letter, the kernel function it sleeps
// in ("0" or empty where the kernel does not say), and how often it has been switched out.
struct Scheduling {
  char state = '?';
  std::string sleeps_in;
  std::string switches;
};

inline Scheduling scheduling_of(pid_t pid) {
  Scheduling s;
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream stat(dir + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name is in parentheses and may hold blanks: the state follows the last one.
  const std::size_t close_paren = line.rfind(')');
  if (close_paren != std::string::npos && close_paren + 2 < line.size())
    s.state = line[close_paren + 2];
  std::ifstream(dir + "/wchan") >> s.sleeps_in;
  std::ifstream status(dir + "/status");
  while (std::getline(status, line))
    if (line.find("ctxt_switches:") != std::string::npos) s.switches += line + ";";
  return s;
}

// The longest pause with a time limit the program takes while it reads keys (the wait for the
// rest of an Esc sequence is 50 ms), with room for a loaded machine.
inline constexpr auto kLongestKeyPause = std::chrono::milliseconds(150);

// Whether the process sleeps in poll() and stays asleep, without being woken once, for longer
// than kLongestKeyPause. For the program that is its key read with no time limit: every key
// typed so far has been taken (a byte in its queue would have woken it), no Esc is held for its
// pause (the pause would have woken it), and what it drew has been written. The same on every
// CPU and under an emulator, whose main thread makes the program's calls: nothing here depends
// on system call numbers. Where the kernel does not name the function a process sleeps in, any
// steady sleep counts.
inline bool sleeps_steadily(pid_t pid, bool in_poll) {
  const Scheduling before = scheduling_of(pid);
  if (before.state != 'S') return false;
  const bool named = !before.sleeps_in.empty() && before.sleeps_in != "0";
  if (in_poll && named && before.sleeps_in.find("poll") == std::string::npos) return false;
  std::this_thread::sleep_for(kLongestKeyPause);
  const Scheduling after = scheduling_of(pid);
  return after.state == 'S' && after.switches == before.switches &&
         after.sleeps_in == before.sleeps_in;
}

inline bool waits_for_key(pid_t pid) {
  return sleeps_steadily(pid, true);
}

}  // namespace quelb_test
