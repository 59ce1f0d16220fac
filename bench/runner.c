/* Runs two programs in turn, each with the same bytes on a pipe as standard input and standard
   output on a pipe read to its end, and prints one line per pair: wall nanoseconds, bytes out
   and peak RSS (KiB) of each.

     bench_runner RUNS INPUT_FILE PROGRAM_A [ARGS...] -- PROGRAM_B [ARGS...]

   The runner is a small C program so that a child's ru_maxrss is its own: at exec a process
   keeps the peak of the address space it leaves, and after vfork that is the runner's. Each child
   starts a session of its own, so it has no controlling terminal to draw on. The pairs alternate
   which program goes first. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static char input[4096];
static size_t input_size;

static void run(char** argv, long long* ns, long long* bytes, long* rss) {
  int in[2], out[2];
  struct timespec t0, t1;
  if (pipe(in) != 0 || pipe(out) != 0) exit(2);
  if (write(in[1], input, input_size) != (ssize_t)input_size) exit(2);
  close(in[1]);
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = vfork();
  if (pid == 0) {
    setsid();
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  char buffer[65536];
  ssize_t got;
  *bytes = 0;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0)
    *bytes += got;
  int status;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  close(out[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s ended with status %d\n", argv[0], status);
    exit(1);
  }
  *ns = (t1.tv_sec - t0.tv_sec) * 1000000000LL + (t1.tv_nsec - t0.tv_nsec);
  *rss = usage.ru_maxrss;
}

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  const int runs = atoi(argv[1]);
  const int fd = open(argv[2], O_RDONLY);
  if (fd < 0) return 2;
  const ssize_t n = read(fd, input, sizeof input);
  if (n < 0) return 2;
  input_size = (size_t)n;
  close(fd);
  char** a = argv + 3;
  char** b = NULL;
  for (int i = 3; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      b = argv + i + 1;
    }
  }
  if (b == NULL || *b == NULL) return 2;
  long long ns[2], bytes[2];
  long rss[2];
  for (int i = 0; i < runs; ++i) {
    const int first = i % 2;
    run(first ? b : a, &ns[first], &bytes[first], &rss[first]);
    run(first ? a : b, &ns[1 - first], &bytes[1 - first], &rss[1 - first]);
    printf("%lld %lld %ld %lld %lld %ld\n", ns[0], bytes[0], rss[0], ns[1], bytes[1], rss[1]);
  }
  return 0;
}
