// The viewer against less, side by side in the same 80 x 25 pseudo-terminal
// (TERM=xterm-256color, ESCDELAY=25): bytes written and latency per key for
// Down (50 times), PgDn (20 times), Up (20 times), End and Home, the time for
// a burst of 50 Downs sent at once (a held-down key, a paste), the time to
// the first full screen, peak memory (VmHWM), the CPU time per Down over
// 1,000 Downs each answered before the next, and a search of the whole text
// that misses, on the packed document and (given one) on an unpacked one.
//
//   pty_viewer_vs_less --text FILE [--viewer EXE] [--runs N]
//                      [--unpacked-viewer EXE --unpacked-text FILE] [--word WORD]
// EXE is a viewer with its document bound (e.g. the largest document, from
// make_largest_manuscript.py, which writes the unpacked one too); FILE is the
// same text as a plain file, for less.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pty_harness.h"

namespace {

using selfdoc::bench::Burst;
using selfdoc::bench::Median;
using selfdoc::bench::PtyProgram;

constexpr const char* kDown = "\033OB";  // xterm-256color in keypad mode
constexpr const char* kUp = "\033OA";
constexpr const char* kPgDn = "\033[6~";
constexpr const char* kEnd = "\033OF";
constexpr const char* kHome = "\033OH";

struct Figures {
  std::vector<double> firstScreenMs, firstScreenBytes;
  std::vector<double> downBytes, downMs, pgDnBytes, pgDnMs, upBytes, upMs, endBytes, endMs, homeBytes, homeMs;
  std::vector<double> burstBytes, burstMs;
  std::vector<double> peakKb;
  std::vector<double> cpuPerDownMs;
  std::vector<double> missMs;
};

constexpr int kCpuDowns = 1000;
constexpr int kMisses = 3;

// The CPU time per Down, each Down answered (its output quiet for a few
// milliseconds) before the next is sent, so that no two arrive together.
void MeasureCpuPerDown(PtyProgram& program, Figures& f) {
  const double before = program.CpuMilliseconds();
  for (int i = 0; i < kCpuDowns; ++i) program.Press(kDown, std::chrono::milliseconds(3));
  const double after = program.CpuMilliseconds();
  if (before >= 0 && after >= 0) f.cpuPerDownMs.push_back((after - before) / kCpuDowns);
}

void Measure(const std::vector<std::string>& argv, Figures& f) {
  const auto quiet = std::chrono::milliseconds(60);
  PtyProgram program(argv);
  const Burst first = program.ReadUntilQuiet(std::chrono::milliseconds(400));
  f.firstScreenMs.push_back(first.milliseconds);
  f.firstScreenBytes.push_back(static_cast<double>(first.bytes));
  auto press = [&](const char* key, std::vector<double>& bytes, std::vector<double>& ms) {
    const Burst burst = program.Press(key, quiet);
    bytes.push_back(static_cast<double>(burst.bytes));
    ms.push_back(burst.milliseconds);
  };
  for (int i = 0; i < 50; ++i) press(kDown, f.downBytes, f.downMs);
  for (int i = 0; i < 20; ++i) press(kPgDn, f.pgDnBytes, f.pgDnMs);
  for (int i = 0; i < 20; ++i) press(kUp, f.upBytes, f.upMs);
  std::string burst;
  for (int i = 0; i < 50; ++i) burst += kDown;
  press(burst.c_str(), f.burstBytes, f.burstMs);
  press(kEnd, f.endBytes, f.endMs);
  press(kHome, f.homeBytes, f.homeMs);
  MeasureCpuPerDown(program, f);
  press(kHome, f.homeBytes, f.homeMs);
  f.peakKb.push_back(static_cast<double>(program.PeakMemoryKb()));
  program.Send("q");
  program.Finish();
}

// A miss of the whole text, from the key that starts the search to the last
// byte of its answer. The viewer: F, the word, Enter, then G (global); its
// message stands for 1.5 seconds. less (-i, folding case as the viewer does):
// "/" and the word, then Enter; g goes back to the top for the next.
void MeasureViewerMiss(const std::string& viewer, const std::string& word, std::vector<double>& ms) {
  const auto quiet = std::chrono::milliseconds(60);
  PtyProgram program({viewer});
  program.ReadUntilQuiet(std::chrono::milliseconds(400));
  for (int miss = 0; miss < kMisses; ++miss) {
    program.Press("F" + word + "\r", quiet);
    ms.push_back(program.Press("G", quiet).milliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    program.ReadUntilQuiet(std::chrono::milliseconds(200));
  }
  program.Send("q");
  program.Finish();
}

void MeasureLessMiss(const std::string& text, const std::string& word, std::vector<double>& ms) {
  const auto quiet = std::chrono::milliseconds(60);
  PtyProgram program({"less", "-i", text});
  program.ReadUntilQuiet(std::chrono::milliseconds(400));
  for (int miss = 0; miss < kMisses; ++miss) {
    program.Press("/" + word, quiet);
    const Burst answer = program.Press("\r", quiet);
    // The first miss of a run reads the file: less's later ones are its own.
    if (miss > 0) ms.push_back(answer.milliseconds);
    program.Press("g", quiet);
  }
  program.Send("q");
  program.Finish();
}

void Row(const char* what, const std::vector<double>& viewer, const std::vector<double>& less, bool haveViewer) {
  const double v = Median(viewer);
  const double l = Median(less);
  if (haveViewer) {
    std::printf("  %-22s %12.3f %12.3f %8.2f\n", what, v, l, l > 0 ? v / l : 0.0);
  } else {
    std::printf("  %-22s %12s %12.3f\n", what, "-", l);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> viewer;
  std::optional<std::string> unpackedViewer;
  std::string text;
  std::string unpackedText;
  std::string word = "qzxjv";
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--viewer") == 0 && i + 1 < argc) {
      viewer = argv[++i];
    } else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
      text = argv[++i];
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--unpacked-viewer") == 0 && i + 1 < argc) {
      unpackedViewer = argv[++i];
    } else if (std::strcmp(argv[i], "--unpacked-text") == 0 && i + 1 < argc) {
      unpackedText = argv[++i];
    } else if (std::strcmp(argv[i], "--word") == 0 && i + 1 < argc) {
      word = argv[++i];
    }
  }
  if (text.empty() || (unpackedViewer.has_value() != !unpackedText.empty())) {
    std::fprintf(stderr,
                 "usage: pty_viewer_vs_less --text FILE [--viewer EXE] [--runs N]\n"
                 "                          [--unpacked-viewer EXE --unpacked-text FILE] [--word WORD]\n");
    return 2;
  }
  Figures v, l, vUnpacked, lUnpacked;
  for (int run = 0; run < runs; ++run) {
    if (viewer) Measure({*viewer}, v);
    Measure({"less", text}, l);
    if (viewer) MeasureViewerMiss(*viewer, word, v.missMs);
    MeasureLessMiss(text, word, l.missMs);
    if (unpackedViewer) {
      MeasureViewerMiss(*unpackedViewer, word, vUnpacked.missMs);
      MeasureLessMiss(unpackedText, word, lUnpacked.missMs);
    }
  }
  const bool haveViewer = viewer.has_value();
  std::printf("80x25, TERM=xterm-256color, ESCDELAY=25, %d runs; medians\n", runs);
  std::printf("  %-22s %12s %12s %8s\n", "", "viewer", "less", "ratio");
  Row("first screen ms", v.firstScreenMs, l.firstScreenMs, haveViewer);
  Row("first screen bytes", v.firstScreenBytes, l.firstScreenBytes, haveViewer);
  Row("Down bytes", v.downBytes, l.downBytes, haveViewer);
  Row("Down ms", v.downMs, l.downMs, haveViewer);
  Row("PgDn bytes", v.pgDnBytes, l.pgDnBytes, haveViewer);
  Row("PgDn ms", v.pgDnMs, l.pgDnMs, haveViewer);
  Row("Up bytes", v.upBytes, l.upBytes, haveViewer);
  Row("Up ms", v.upMs, l.upMs, haveViewer);
  Row("50 Downs at once bytes", v.burstBytes, l.burstBytes, haveViewer);
  Row("50 Downs at once ms", v.burstMs, l.burstMs, haveViewer);
  Row("End bytes", v.endBytes, l.endBytes, haveViewer);
  Row("End ms", v.endMs, l.endMs, haveViewer);
  Row("Home bytes", v.homeBytes, l.homeBytes, haveViewer);
  Row("Home ms", v.homeMs, l.homeMs, haveViewer);
  Row("peak memory KB (VmHWM)", v.peakKb, l.peakKb, haveViewer);
  Row("CPU ms per Down (1000)", v.cpuPerDownMs, l.cpuPerDownMs, haveViewer);
  Row("miss, packed, ms", v.missMs, l.missMs, haveViewer);
  if (unpackedViewer) Row("miss, unpacked, ms", vUnpacked.missMs, lUnpacked.missMs, true);
  return 0;
}
