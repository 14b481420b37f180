// A large document against less on the same plain text, side by side in the
// same 80 x 25 pseudo-terminal (TERM=xterm-256color, ESCDELAY=25), in one
// run: the time to the first screen, to the answer of End, to the end of a
// search of the whole text that finds nothing, and peak memory (VmHWM, and
// the largest resident and proportional size seen between the keys); then
// keys per second on the large document against a classic one: a burst of
// Downs sent at once, and the CPU time per Down over Downs each answered
// before the next.
//
//   pty_large_vs_less --text FILE --viewer EXE [--classic EXE] [--menu]
//                     [--runs N] [--word WORD]
// EXE is a viewer with its document bound (a large one from
// make_large_manuscript.py: large-NNmb.txt built); FILE is the same text as a
// plain file (large-NNmb-plain.txt), for less. --classic names a viewer with
// a classic document bound (make_largest_manuscript.py's largest) for keys
// per second; --menu says that the large document starts in its entry menu,
// which C closes before the keys that move in the text.

#include <algorithm>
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
constexpr const char* kEnd = "\033OF";
constexpr const char* kHome = "\033OH";
constexpr auto kQuiet = std::chrono::milliseconds(60);
constexpr auto kSearchLimit = std::chrono::seconds(120);
constexpr int kMisses = 3;
constexpr int kBurstDowns = 1000;
constexpr int kCpuDowns = 500;

struct Settings {
  std::string text, viewer, classic, word = "qzxjv";
  bool menu = false;
  int runs = 3;
};

struct Figures {
  std::vector<double> firstScreenMs, endMs, missMs, peakKb, largestRssKb, largestPssKb;
  std::vector<double> burstKeysPerSecond, cpuPerDownMs;
  int missesNotSeen = 0;
  int silentAnswers = 0;  // End or a burst of Downs that drew nothing: left out
};

// The time of an answer, left out (and counted) when nothing was drawn.
void Answer(const Burst& burst, std::vector<double>& ms, Figures& f) {
  if (burst.bytes == 0) {
    ++f.silentAnswers;
    return;
  }
  ms.push_back(burst.milliseconds);
}

// The largest resident and proportional sizes seen so far.
struct MemoryWatch {
  long rss = -1, pss = -1;
  void Look(const PtyProgram& program) {
    const PtyProgram::Memory now = program.MemoryNow();
    rss = std::max(rss, now.rssKb);
    pss = std::max(pss, now.pssKb);
  }
};

// The viewer's failure message stands for 1.5 seconds, then the status line
// comes back.
void AwaitStatusLine(PtyProgram& program) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  program.ReadUntilQuiet(std::chrono::milliseconds(200));
}

// Downs sent at once: how many the program answers in a second, from the
// first sent to the last byte of its answer.
void BurstKeysPerSecond(PtyProgram& program, Figures& f) {
  std::string burst;
  for (int i = 0; i < kBurstDowns; ++i) burst += kDown;
  const Burst answer = program.Press(burst, kQuiet);
  if (answer.bytes == 0 || answer.milliseconds <= 0) {
    ++f.silentAnswers;
    return;
  }
  f.burstKeysPerSecond.push_back(kBurstDowns * 1000.0 / answer.milliseconds);
}

// Downs each answered (quiet for a few milliseconds) before the next.
double CpuPerDownMs(PtyProgram& program) {
  const double before = program.CpuMilliseconds();
  for (int i = 0; i < kCpuDowns; ++i) program.Press(kDown, std::chrono::milliseconds(3));
  const double after = program.CpuMilliseconds();
  return before >= 0 && after >= 0 ? (after - before) / kCpuDowns : -1;
}

// The viewer: F, the word, Enter, then G (global) searches the whole text;
// the answer is the message that says it was not found.
void MeasureViewer(const Settings& s, Figures& f) {
  PtyProgram program({s.viewer});
  MemoryWatch memory;
  f.firstScreenMs.push_back(program.ReadUntilQuiet(std::chrono::milliseconds(400)).milliseconds);
  memory.Look(program);
  if (s.menu) program.Press("C", kQuiet);
  Answer(program.Press(kEnd, kQuiet), f.endMs, f);
  memory.Look(program);
  program.Press(kHome, kQuiet);
  for (int miss = 0; miss < kMisses; ++miss) {
    program.Press("F" + s.word + "\r", kQuiet);
    program.Send("G");
    const Burst answer = program.ReadUntilText("unsuccessful", kSearchLimit);
    if (answer.bytes == 0) ++f.missesNotSeen;
    f.missMs.push_back(answer.milliseconds);
    memory.Look(program);
    AwaitStatusLine(program);
  }
  BurstKeysPerSecond(program, f);
  f.cpuPerDownMs.push_back(CpuPerDownMs(program));
  memory.Look(program);
  f.peakKb.push_back(static_cast<double>(program.PeakMemoryKb()));
  f.largestRssKb.push_back(static_cast<double>(memory.rss));
  f.largestPssKb.push_back(static_cast<double>(memory.pss));
  program.Send("q");
  program.Finish();
}

// less (-i, folding case as the viewer does): "/" and the word, then Enter;
// g goes back to the top for the next.
void MeasureLess(const Settings& s, Figures& f) {
  PtyProgram program({"less", "-i", s.text});
  MemoryWatch memory;
  f.firstScreenMs.push_back(program.ReadUntilQuiet(std::chrono::milliseconds(400)).milliseconds);
  memory.Look(program);
  Answer(program.Press(kEnd, kQuiet), f.endMs, f);
  memory.Look(program);
  program.Press("g", kQuiet);
  for (int miss = 0; miss < kMisses; ++miss) {
    program.Press("/" + s.word, kQuiet);
    program.Send("\r");
    const Burst answer = program.ReadUntilText("Pattern not found", kSearchLimit);
    if (answer.bytes == 0) ++f.missesNotSeen;
    f.missMs.push_back(answer.milliseconds);
    memory.Look(program);
    program.ReadUntilQuiet(kQuiet);
    program.Press("g", kQuiet);
  }
  BurstKeysPerSecond(program, f);
  f.cpuPerDownMs.push_back(CpuPerDownMs(program));
  memory.Look(program);
  f.peakKb.push_back(static_cast<double>(program.PeakMemoryKb()));
  f.largestRssKb.push_back(static_cast<double>(memory.rss));
  f.largestPssKb.push_back(static_cast<double>(memory.pss));
  program.Send("q");
  program.Finish();
}

// Keys per second on a classic document: it starts in its text.
void MeasureClassic(const Settings& s, Figures& f) {
  PtyProgram program({s.classic});
  program.ReadUntilQuiet(std::chrono::milliseconds(400));
  BurstKeysPerSecond(program, f);
  f.cpuPerDownMs.push_back(CpuPerDownMs(program));
  program.Send("q");
  program.Finish();
}

void Row(const char* what, const std::vector<double>& viewer, const std::vector<double>& less, const char* goal,
         int decimals = 3) {
  const double v = Median(viewer);
  const double l = Median(less);
  std::printf("  %-30s %12.*f %12.*f %8.2f   %s\n", what, decimals, v, decimals, l, l > 0 ? v / l : 0.0, goal);
}

bool ParseArguments(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--menu") {
      s.menu = true;
      continue;
    }
    if (i + 1 == argc) return false;
    const char* value = argv[++i];
    if (name == "--text") s.text = value;
    else if (name == "--viewer") s.viewer = value;
    else if (name == "--classic") s.classic = value;
    else if (name == "--runs") s.runs = std::atoi(value);
    else if (name == "--word") s.word = value;
    else return false;
  }
  return !s.text.empty() && !s.viewer.empty() && s.runs >= 1 && !s.word.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  if (!ParseArguments(argc, argv, s)) {
    std::fprintf(stderr,
                 "usage: pty_large_vs_less --text FILE --viewer EXE [--classic EXE] [--menu] [--runs N] [--word WORD]\n");
    return 2;
  }
  Figures v, l, c;
  for (int run = 0; run < s.runs; ++run) {
    MeasureViewer(s, v);
    MeasureLess(s, l);
    if (!s.classic.empty()) MeasureClassic(s, c);
  }
  std::printf("%s against less -i %s\n80x25, TERM=xterm-256color, ESCDELAY=25, %d runs; medians\n", s.viewer.c_str(),
              s.text.c_str(), s.runs);
  std::printf("  %-30s %12s %12s %8s   %s\n", "", "viewer", "less", "ratio", "goal");
  Row("first screen ms", v.firstScreenMs, l.firstScreenMs, "<= 0.5");
  Row("End ms", v.endMs, l.endMs, "<= 0.5");
  Row(("miss of " + s.word + ", whole text, ms").c_str(), v.missMs, l.missMs, "<= 0.2");
  Row("peak memory KB (VmHWM)", v.peakKb, l.peakKb, "<= 1.0", 0);
  Row("largest RSS seen KB", v.largestRssKb, l.largestRssKb, "", 0);
  Row("largest PSS seen KB", v.largestPssKb, l.largestPssKb, "", 0);
  Row("Downs at once, keys/s", v.burstKeysPerSecond, l.burstKeysPerSecond, "", 0);
  Row("CPU ms per Down", v.cpuPerDownMs, l.cpuPerDownMs, "");
  if (v.missesNotSeen + l.missesNotSeen > 0) {
    std::printf("  (%d of the viewer's and %d of less's misses never showed their message in %lld s)\n",
                v.missesNotSeen, l.missesNotSeen, static_cast<long long>(kSearchLimit.count()));
  }
  if (v.silentAnswers + l.silentAnswers > 0) {
    std::printf("  (%d of the viewer's and %d of less's answers to End or the Downs drew nothing: left out)\n",
                v.silentAnswers, l.silentAnswers);
  }
  if (!s.classic.empty()) {
    std::printf("keys per second, the large document against a classic one (%s); goal: unchanged\n", s.classic.c_str());
    std::printf("  %-30s %12s %12s %8s\n", "", "large", "classic", "ratio");
    Row("Downs at once, keys/s", v.burstKeysPerSecond, c.burstKeysPerSecond, "~ 1.0", 0);
    Row("CPU ms per Down", v.cpuPerDownMs, c.cpuPerDownMs, "~ 1.0");
  }
  return 0;
}
