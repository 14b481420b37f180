// A search that misses, the viewer against less, in the same 80 x 25
// pseudo-terminal (TERM=xterm-256color): the time from the key that starts the
// search to the last byte of its answer (the viewer's failure message, less's
// "Pattern not found"), over the same decoded text. Both fold the case of
// the letters (less -i).
//
//   pty_search_vs_less --text FILE --viewer EXE [--runs N] [--misses M] [--word WORD]
// EXE is a viewer with its document bound (e.g. the largest document that
// fits, from make_largest_manuscript.py); FILE is the same text as a plain
// file. Each run starts both programs once and times M misses in each; the
// first miss of a run is reported apart (less reads the file then).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "pty_harness.h"

namespace {

using selfdoc::bench::Burst;
using selfdoc::bench::Median;
using selfdoc::bench::PtyProgram;

constexpr auto kQuiet = std::chrono::milliseconds(60);

struct Figures {
  std::vector<double> firstMs, laterMs, bytes;
};

void Record(Figures& f, int miss, const Burst& answer) {
  (miss == 0 ? f.firstMs : f.laterMs).push_back(answer.milliseconds);
  f.bytes.push_back(static_cast<double>(answer.bytes));
}

// F, the word, Enter: the scope question; G starts the search. The failure
// message stands for 1.5 seconds, then the status line comes back.
void MeasureViewer(const std::string& viewer, const std::string& word, int misses, Figures& f) {
  PtyProgram program({viewer});
  program.ReadUntilQuiet(std::chrono::milliseconds(400));
  for (int miss = 0; miss < misses; ++miss) {
    program.Press("F" + word + "\r", kQuiet);
    Record(f, miss, program.Press("G", kQuiet));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    program.ReadUntilQuiet(std::chrono::milliseconds(200));  // the status line again
  }
  program.Send("q");
  program.Finish();
}

// "/" and the word; Enter starts the search. g brings the view back to the
// top, so that every miss searches the whole text.
void MeasureLess(const std::string& text, const std::string& word, int misses, Figures& f) {
  PtyProgram program({"less", "-i", text});
  program.ReadUntilQuiet(std::chrono::milliseconds(400));
  for (int miss = 0; miss < misses; ++miss) {
    program.Press("/" + word, kQuiet);
    Record(f, miss, program.Press("\r", kQuiet));
    program.Press("g", kQuiet);
  }
  program.Send("q");
  program.Finish();
}

void Row(const char* what, const std::vector<double>& viewer, const std::vector<double>& less) {
  const double v = Median(viewer);
  const double l = Median(less);
  std::printf("  %-24s %10.3f %10.3f %8.3f\n", what, v, l, l > 0 ? v / l : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string viewer, text, word = "qzxjv";
  int runs = 3;
  int misses = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--viewer") == 0) viewer = argv[i + 1];
    if (std::strcmp(argv[i], "--text") == 0) text = argv[i + 1];
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--misses") == 0) misses = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--word") == 0) word = argv[i + 1];
  }
  if (viewer.empty() || text.empty() || runs < 1 || misses < 2) {
    std::fprintf(stderr, "usage: pty_search_vs_less --text FILE --viewer EXE [--runs N] [--misses M>=2] [--word WORD]\n");
    return 2;
  }
  Figures v, l;
  for (int run = 0; run < runs; ++run) {
    MeasureViewer(viewer, word, misses, v);
    MeasureLess(text, word, misses, l);
  }
  std::printf("a miss for \"%s\", 80x25, TERM=xterm-256color, %d runs of %d misses; medians\n", word.c_str(), runs,
              misses);
  std::printf("  %-24s %10s %10s %8s\n", "", "viewer", "less", "ratio");
  Row("first miss of a run, ms", v.firstMs, l.firstMs);
  Row("later misses, ms", v.laterMs, l.laterMs);
  Row("answer bytes", v.bytes, l.bytes);
  return 0;
}
