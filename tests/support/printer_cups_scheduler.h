#pragma once
// A private CUPS scheduler for the tests: a cupsd of its own in a temporary folder, with its own
// cupsd.conf and cups-files.conf, listening on a Unix socket in that folder and nowhere else;
// spool, logs, state and cache are there too, and its ServerBin holds one backend, `capture`,
// which appends each job's data to the file its device URI names. The test process's
// environment points every CUPS client (lpadmin, lpstat, the program) at that socket, at a
// client configuration folder of its own and at a home folder of its own. Only the cupsd
// started here is ever stopped; the machine's own scheduler is never touched.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>
#include <pwd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/child_process.h"

namespace quelb_test {

// The backend: argument 6 is the job's file when cupsd hands one over, else the data comes on
// standard input. Beside the data, one line per job: its title and its document format.
inline constexpr const char* kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture"'; exit 0; fi
out=${DEVICE_URI#capture:}
echo "title=$3 format=$CONTENT_TYPE" >> "$out.jobs"
if [ $# -ge 6 ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
)";

inline bool installed(const char* path) {
  return access(path, X_OK) == 0;
}

// Reads a whole file; empty when there is none.
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PrivateScheduler {
 public:
  // Why the tests cannot run here, or empty when they can.
  static std::string missing() {
    if (!installed("/usr/sbin/cupsd")) return "cupsd is not installed (Debian: cups-daemon)";
    if (!installed("/usr/sbin/lpadmin")) return "lpadmin is not installed (Debian: cups-client)";
    return "";
  }

  PrivateScheduler() = default;
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;
  ~PrivateScheduler() {
    stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Writes the configuration, starts cupsd and waits until it answers on its socket. Empty on
  // success, else what went wrong with the scheduler's log.
  std::string start() {
    char pattern[] = "/tmp/quelb-cups-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return "no temporary folder";
    dir_ = pattern;
    namespace fs = std::filesystem;
    for (const char* sub : {"bin/backend", "spool/temp", "log", "state", "cache", "home", "out"})
      fs::create_directories(dir_ + "/" + sub);
    // cupsd runs every backend through its helper in ServerBin/daemon.
    fs::create_directory_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon");
    const std::string backend = dir_ + "/bin/backend/capture";
    std::ofstream(backend) << kCaptureBackend;
    // No permissions for others: cupsd then runs it as root when it runs as root itself (its
    // own user could not write the output folder), and as the user who started it otherwise.
    chmod(backend.c_str(), 0700);
    // Everyone may write the output folder, so that the data gets there whoever runs the backend.
    chmod((dir_ + "/out").c_str(), 0777);

    std::ofstream files(dir_ + "/cups-files.conf");
    files << "ServerRoot " << dir_ << "\nServerBin " << dir_ << "/bin\nStateDir " << dir_
          << "/state\nCacheDir " << dir_ << "/cache\nRequestRoot " << dir_ << "/spool\nTempDir "
          << dir_ << "/spool/temp\nAccessLog " << dir_ << "/log/access_log\nErrorLog " << dir_
          << "/log/error_log\nPageLog " << dir_ << "/log/page_log\nPrintcap " << dir_
          << "/printcap\n";
    if (getuid() != 0) {
      // Not root: cupsd cannot change users, so it runs everything as the one who started it,
      // who also administers it.
      const passwd* user = getpwuid(getuid());
      const group* grp = getgrgid(getgid());
      if (user == nullptr || grp == nullptr) return "no user or group name";
      files << "User " << user->pw_name << "\nGroup " << grp->gr_name << "\nSystemGroup "
            << grp->gr_name << "\n";
    }
    files.close();
    std::ofstream conf(dir_ + "/cupsd.conf");
    conf << "Listen " << socket() << "\n"
         << "Browsing No\nWebInterface No\nLogLevel info\n"
         // Anyone who reaches the socket may do anything: the folder is the test's own.
         << "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"
         // Jobs need a password of a user that does not exist.
         << "<Policy password>\n<Limit Create-Job Print-Job>\nAuthType Basic\n"
         << "Require user quelb-nobody\nOrder deny,allow\n</Limit>\n"
         << "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"
         // Jobs are created freely; their documents need the password of that user.
         << "<Policy no-documents>\n<Limit Send-Document>\nAuthType Basic\n"
         << "Require user quelb-nobody\nOrder deny,allow\n</Limit>\n"
         << "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
    conf.close();

    // Every CUPS client of the test process and its children: this scheduler, this client
    // configuration (no client.conf, no lpoptions of the machine), this home.
    setenv("CUPS_SERVER", socket().c_str(), 1);
    setenv("CUPS_SERVERROOT", dir_.c_str(), 1);
    setenv("HOME", (dir_ + "/home").c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");

    const std::string log_path = dir_ + "/log/cupsd.out";
    const int log_fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log_fd < 0) return "no log file";
    ChildSpec cupsd;
    cupsd.argv = {"/usr/sbin/cupsd",    "-f", "-c",
                  dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"};
    cupsd.out = cupsd.err = log_fd;
    cupsd.end_with_parent = true;  // a test that dies leaves no scheduler behind
    pid_ = start_child(cupsd);
    close(log_fd);
    if (pid_ < 0) return "fork failed";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answers()) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return "cupsd ended at start: " + log();
      }
      if (std::chrono::steady_clock::now() > deadline) return "cupsd does not answer: " + log();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }

  // Stops the cupsd started here, and waits for it to end.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) kill(pid_, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
  }

  // Ends the cupsd started here at once, as a crash would.
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  // Stops the cupsd started here with SIGSTOP, as a scheduler that no longer answers, and lets
  // it go on again. Its socket still takes connections meanwhile.
  // A stop takes effect when the process is next scheduled, not when kill() returns: the
  // freeze waits until the process is seen stopped.
  void freeze() {
    if (pid_ <= 0) return;
    kill(pid_, SIGSTOP);
    eventually([&] { return state() == 'T'; });
  }
  void thaw() {
    if (pid_ > 0) kill(pid_, SIGCONT);
  }

  std::string socket() const { return dir_ + "/sock"; }
  // The environment of a program run that prints with this scheduler.
  std::map<std::string, std::string> client_env() const {
    return {{"CUPS_SERVER", socket()}, {"CUPS_SERVERROOT", dir_}, {"HOME", dir_ + "/home"}};
  }
  const std::string& dir() const { return dir_; }

  // A raw queue whose jobs the capture backend appends to captured(name). Empty on success.
  std::string add_queue(const std::string& name, const std::string& options = "") {
    return run("/usr/sbin/lpadmin -p " + name + " -E -v capture:" + output(name) + " " + options);
  }

  // Runs a command of the CUPS clients with this scheduler; empty on success, else its output.
  std::string run(const std::string& command) {
    std::string out;
    const int status = run_capturing(command, out);
    return status == 0 ? "" : command + ": " + out;
  }

  // The lines of lpstat for the jobs on the scheduler, or on one queue (`which`: "all",
  // "completed" or "not-completed"), latest first.
  std::string jobs(const char* which, const std::string& queue = "") {
    std::string out;
    run_capturing(std::string("/usr/bin/lpstat -W ") + which + " -o " + queue, out);
    return out;
  }

  // Waits until the queue has no job left to print: false if it never gets there.
  bool wait_for_jobs(const std::string& queue) {
    return eventually([&] { return jobs("not-completed", queue).empty(); });
  }

  // Waits until the job (QUEUE-NUMBER) is completed: false if it never is.
  bool wait_for_job(const std::string& job) {
    return eventually(
        [&] { return ("\n" + jobs("completed")).find("\n" + job + " ") != std::string::npos; });
  }

  // What the queue's backend received, and one line per job it printed.
  std::string captured(const std::string& queue) const { return file_text(output(queue)); }
  std::string captured_jobs(const std::string& queue) const {
    return file_text(output(queue) + ".jobs");
  }

  std::string log() const {
    return file_text(dir_ + "/log/cupsd.out") + file_text(dir_ + "/log/error_log");
  }

 private:
  // Polls `done` until it holds; false after a limit no healthy scheduler comes near.
  template <typename F>
  static bool eventually(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  std::string output(const std::string& queue) const { return dir_ + "/out/" + queue; }

  // The scheduler's process state as /proc shows it (R, S, T, ...).
  char state() const {
    const std::string stat = file_text("/proc/" + std::to_string(pid_) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
  }

  bool answers() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket();
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  static int run_capturing(const std::string& command, std::string& out) {
    const Captured run = run_shell(command);
    out += run.out;
    return run.status;
  }

  std::string dir_;
  pid_t pid_ = -1;
};

}  // namespace quelb_test
