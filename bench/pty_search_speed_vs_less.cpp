// The speed of / searching, the viewer against less, in the same 80 x 25
// pseudo-terminal (TERM=xterm-256color), over the same decoded text, in one
// run (both fold the case of small letters, less -i):
//   - the first hit of /: "/", the word and Enter from the top, to the last
//     byte of the answer;
//   - what lighting every match costs a PgDn: PgDn with the lights on (after
//     / found a common word) against PgDn with them put out (Esc); less's
//     PgDn with its own highlighting beside it;
//   - incremental search: the answer to each key typed after / (the window
//     moves to the first place the text stands, or back when it stands
//     nowhere), the viewer alone;
//   - a regular-expression miss over the whole text: "/re:" and the pattern
//     against less's "/" and the same pattern.
//
//   pty_search_speed_vs_less --text FILE --viewer EXE [--runs N] [--hit WORD]
//       [--common WORD] [--typed KEYS] [--pattern RE]
// EXE is a viewer with its document bound (the largest document that fits,
// from make_largest_manuscript.py); FILE is the same text as a plain file.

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
constexpr const char* kPgDn = "\033[6~";
constexpr const char* kHome = "\033OH";  // xterm-256color in keypad mode
constexpr const char* kEsc = "\033";
constexpr int kPages = 40;  // PgDn presses per measure

struct Settings {
  std::string viewer, text;
  int runs = 3;
  std::string hit = "between";      // found, not on the first page
  std::string common = "the";       // on every page
  std::string typed = "people qzx";  // found while typed, then nowhere
  std::string pattern = "qu[aeiou]+x[0-9]";  // found nowhere
};

struct Figures {
  std::vector<double> firstHitMs, litPgDnMs, unlitPgDnMs, keystrokeMs, patternMissMs;
  // The program's CPU time per PgDn, lit and not, less its waiting.
  std::vector<double> litPgDnCpuMs, unlitPgDnCpuMs;
  std::vector<double> litPgDnBytes, unlitPgDnBytes;
  // The bytes of the answers, to see that each drew what it should.
  std::vector<double> firstHitBytes, patternMissBytes;
};

// The viewer's failure message stands for 1.5 seconds, then the status line
// comes back.
void AwaitStatusLine(PtyProgram& program) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  program.ReadUntilQuiet(std::chrono::milliseconds(200));
}

void PgDns(PtyProgram& program, std::vector<double>& ms, std::vector<double>& cpuMs, std::vector<double>& bytes) {
  const double cpuBefore = program.CpuMilliseconds();
  for (int i = 0; i < kPages; ++i) {
    const Burst page = program.Press(kPgDn, kQuiet);
    ms.push_back(page.milliseconds);
    bytes.push_back(static_cast<double>(page.bytes));
  }
  if (cpuBefore >= 0) cpuMs.push_back((program.CpuMilliseconds() - cpuBefore) / kPages);
}

void MeasureViewer(const Settings& s, Figures& f) {
  PtyProgram program({s.viewer});
  program.ReadUntilQuiet(std::chrono::milliseconds(400));
  // The first hit: the keys sent at once; Esc puts the lights out, Home goes
  // back to the top for the next search.
  const Burst hit = program.Press("/" + s.hit + "\r", kQuiet);
  f.firstHitMs.push_back(hit.milliseconds);
  f.firstHitBytes.push_back(static_cast<double>(hit.bytes));
  program.Press(kEsc, kQuiet);
  program.Press(kHome, kQuiet);
  // PgDn with every match lit, then with the lights out, from the same top.
  program.Press("/" + s.common + "\r", kQuiet);
  PgDns(program, f.litPgDnMs, f.litPgDnCpuMs, f.litPgDnBytes);
  program.Press(kEsc, kQuiet);
  program.Press(kHome, kQuiet);
  PgDns(program, f.unlitPgDnMs, f.unlitPgDnCpuMs, f.unlitPgDnBytes);
  program.Press(kHome, kQuiet);
  // Incremental search: one key at a time; Esc goes back.
  program.Press("/", kQuiet);
  for (const char k : s.typed) f.keystrokeMs.push_back(program.Press(std::string(1, k), kQuiet).milliseconds);
  program.Press(kEsc, kQuiet);
  // The pattern that misses.
  program.Press("/re:" + s.pattern, kQuiet);
  const Burst miss = program.Press("\r", kQuiet);
  f.patternMissMs.push_back(miss.milliseconds);
  f.patternMissBytes.push_back(static_cast<double>(miss.bytes));
  AwaitStatusLine(program);
  program.Send("q");
  program.Finish();
}

// less: g goes to the top; ESC u puts its highlighting out.
void MeasureLess(const Settings& s, Figures& f) {
  PtyProgram program({"less", "-i", s.text});
  program.ReadUntilQuiet(std::chrono::milliseconds(400));
  const Burst hit = program.Press("/" + s.hit + "\r", kQuiet);
  f.firstHitMs.push_back(hit.milliseconds);
  f.firstHitBytes.push_back(static_cast<double>(hit.bytes));
  program.Press("g", kQuiet);
  program.Press("/" + s.common + "\r", kQuiet);
  program.Press("g", kQuiet);
  PgDns(program, f.litPgDnMs, f.litPgDnCpuMs, f.litPgDnBytes);
  program.Press("\033u", kQuiet);
  program.Press("g", kQuiet);
  PgDns(program, f.unlitPgDnMs, f.unlitPgDnCpuMs, f.unlitPgDnBytes);
  program.Press("g", kQuiet);
  program.Press("/" + s.pattern, kQuiet);
  const Burst miss = program.Press("\r", kQuiet);
  f.patternMissMs.push_back(miss.milliseconds);
  f.patternMissBytes.push_back(static_cast<double>(miss.bytes));
  program.Press("\r", kQuiet);  // the message waits for a key
  program.Send("q");
  program.Finish();
}

void Row(const char* what, const std::vector<double>& viewer, const std::vector<double>& less) {
  const double v = Median(viewer);
  if (less.empty()) {
    std::printf("  %-34s %10.3f %10s %8s\n", what, v, "-", "-");
    return;
  }
  const double l = Median(less);
  std::printf("  %-34s %10.3f %10.3f %8.3f\n", what, v, l, l > 0 ? v / l : 0.0);
}

double Largest(const std::vector<double>& values) {
  double most = 0;
  for (const double v : values) most = v > most ? v : most;
  return most;
}

bool ParseArguments(int argc, char** argv, Settings& s) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--viewer") s.viewer = value;
    else if (name == "--text") s.text = value;
    else if (name == "--runs") s.runs = std::atoi(value);
    else if (name == "--hit") s.hit = value;
    else if (name == "--common") s.common = value;
    else if (name == "--typed") s.typed = value;
    else if (name == "--pattern") s.pattern = value;
    else return false;
  }
  return !s.viewer.empty() && !s.text.empty() && s.runs >= 1 && !s.typed.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  if (!ParseArguments(argc, argv, s)) {
    std::fprintf(stderr,
                 "usage: pty_search_speed_vs_less --text FILE --viewer EXE [--runs N] [--hit WORD] [--common WORD]"
                 " [--typed KEYS] [--pattern RE]\n");
    return 2;
  }
  Figures v, l;
  for (int run = 0; run < s.runs; ++run) {
    MeasureViewer(s, v);
    MeasureLess(s, l);
  }
  std::printf("/ searching, 80x25, TERM=xterm-256color, %d runs; medians in ms\n", s.runs);
  std::printf("  %-34s %10s %10s %8s\n", "", "viewer", "less", "ratio");
  Row(("first hit of /" + s.hit).c_str(), v.firstHitMs, l.firstHitMs);
  Row(("PgDn, matches of " + s.common + " lit").c_str(), v.litPgDnMs, l.litPgDnMs);
  Row("PgDn, lights out", v.unlitPgDnMs, l.unlitPgDnMs);
  Row("CPU per PgDn, lit", v.litPgDnCpuMs, l.litPgDnCpuMs);
  Row("CPU per PgDn, lights out", v.unlitPgDnCpuMs, l.unlitPgDnCpuMs);
  const double lit = Median(v.litPgDnCpuMs);
  const double unlit = Median(v.unlitPgDnCpuMs);
  std::printf("  %-34s %10.1f%%\n", "lighting's CPU cost on a PgDn", unlit > 0 ? 100.0 * (lit - unlit) / unlit : 0.0);
  Row(("each key of /" + s.typed).c_str(), v.keystrokeMs, {});
  std::printf("  %-34s %10.3f\n", "slowest key", Largest(v.keystrokeMs));
  Row(("miss of " + s.pattern).c_str(), v.patternMissMs, l.patternMissMs);
  Row("first hit's answer, bytes", v.firstHitBytes, l.firstHitBytes);
  Row("miss's answer, bytes", v.patternMissBytes, l.patternMissBytes);
  Row("PgDn bytes, lit", v.litPgDnBytes, l.litPgDnBytes);
  Row("PgDn bytes, lights out", v.unlitPgDnBytes, l.unlitPgDnBytes);
  return 0;
}
