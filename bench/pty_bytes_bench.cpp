// Bytes the terminal backend sends in an 80 x 25 pseudo-terminal
// (TERM=xterm-256color): the first full screen, one changed cell, and a
// one-line scroll of rows 2 to 24 with a new 70-character bottom row.
//
//   pty_bytes_bench [PROBE] [--runs N]
// PROBE is the terminal_probe program (built in tests/terminal).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pty_harness.h"

using selfdoc::bench::Median;
using selfdoc::bench::PtyProgram;

int main(int argc, char** argv) {
  std::string probe = SELFDOC_TERMINAL_PROBE;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      probe = argv[i];
    }
  }
  const auto quiet = std::chrono::milliseconds(80);
  std::vector<double> screen, cell, scroll;
  for (int run = 0; run < runs; ++run) {
    PtyProgram program({probe, "--bench"});
    screen.push_back(static_cast<double>(program.ReadUntilQuiet(std::chrono::milliseconds(300)).bytes));
    for (int i = 0; i < 10; ++i) cell.push_back(static_cast<double>(program.Press("1", quiet).bytes));
    for (int i = 0; i < 10; ++i) scroll.push_back(static_cast<double>(program.Press("2", quiet).bytes));
    program.Send("q");
    program.Finish();
  }
  std::printf("terminal backend, 80x25, TERM=xterm-256color, %d runs (median bytes)\n", runs);
  std::printf("  first full screen          %8.0f\n", Median(screen));
  std::printf("  one changed cell           %8.0f   (target < 30)\n", Median(cell));
  std::printf("  one-line scroll, rows 2-24 %8.0f   (target < 170)\n", Median(scroll));
  return 0;
}
