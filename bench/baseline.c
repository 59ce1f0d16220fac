/* The baseline of a piped run: reads standard input to its end, then writes argv[1] bytes to
   standard output. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char buffer[4096];
  ssize_t got;
  size_t left = argc > 1 ? strtoul(argv[1], NULL, 10) : 0;
  while ((got = read(0, buffer, sizeof buffer)) > 0) {
  }
  memset(buffer, 'x', sizeof buffer);
  while (left > 0) {
    const ssize_t n = write(1, buffer, left < sizeof buffer ? left : sizeof buffer);
    if (n <= 0) return 1;
    left -= (size_t)n;
  }
  return 0;
}
