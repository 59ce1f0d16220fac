// Replays bytes from standard input through libvterm on a terminal of ROWS x COLS and prints
// what it then shows: each row without the blanks that end it, then "cursor=COL,ROW" counted
// from 0. The tmux tests compare this with what tmux shows for the same bytes.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "tests/support/vterm_screen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vterm_replay ROWS COLS < bytes\n";
    return 2;
  }
  const int rows = std::atoi(argv[1]);
  const int cols = std::atoi(argv[2]);
  if (rows < 1 || cols < 1) return 2;
  const std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
  quelb_test::VtermScreen screen(rows, cols);
  screen.feed(bytes);
  for (int r = 1; r <= rows; ++r)
    std::cout << screen.trimmed_row(r) << "\n";
  const quelb_test::VtermCursor c = screen.cursor();
  std::cout << "cursor=" << c.col - 1 << "," << c.row - 1 << "\n";
  return 0;
}
