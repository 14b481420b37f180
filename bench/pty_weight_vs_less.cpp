// What the viewer weighs against less, side by side in one run, in the same
// 80 x 25 pseudo-terminal (TERM=xterm-256color, a UTF-8 locale): the
// program's file (the viewer's with its document taken off, less's with the
// shared libraries it loads), its proportional and private memory (PSS,
// Private_* of smaps_rollup) and page faults once the first screen shows, the
// time to the first full screen, and the system calls made up to the last
// write of the first screen (counted with strace, in a run of their own).
//
//   pty_weight_vs_less --viewer EXE --text FILE [--bare-viewer EXE] [--runs N]
// EXE is a viewer with its document bound, FILE the same text as a plain file
// for less, and the bare viewer the program with no document (its size is the
// file's figure; without it the document's file is sized whole).

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pty_harness.h"

namespace {

using selfdoc::bench::Burst;
using selfdoc::bench::Median;
using selfdoc::bench::PtyProgram;

struct Figures {
  std::vector<double> firstScreenMs, firstScreenBytes, pssKb, privateKb, minorFaults, majorFaults, syscalls;
};

// A field of /proc/PID/smaps_rollup in kB, summed over the names given.
double SmapsKb(pid_t pid, std::initializer_list<const char*> names) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  double total = 0;
  for (std::string line; std::getline(rollup, line);) {
    for (const char* name : names) {
      if (line.rfind(std::string(name) + ":", 0) == 0) total += std::atof(line.c_str() + std::strlen(name) + 1);
    }
  }
  return total;
}

// Minor and major page faults so far (/proc/PID/stat fields 10 and 12).
std::pair<double, double> Faults(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return {-1, -1};
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> values;
  for (std::string field; fields >> field;) values.push_back(field);
  // Field 3 (state) is values[0]: minflt is field 10, majflt field 12.
  if (values.size() < 10) return {-1, -1};
  return {std::atof(values[7].c_str()), std::atof(values[9].c_str())};
}

void Measure(const std::vector<std::string>& argv, Figures& f) {
  PtyProgram program(argv);
  const Burst first = program.ReadUntilQuiet(std::chrono::milliseconds(300));
  f.firstScreenMs.push_back(first.milliseconds);
  f.firstScreenBytes.push_back(static_cast<double>(first.bytes));
  f.pssKb.push_back(SmapsKb(program.pid(), {"Pss"}));
  f.privateKb.push_back(SmapsKb(program.pid(), {"Private_Clean", "Private_Dirty"}));
  const auto [minor, major] = Faults(program.pid());
  f.minorFaults.push_back(minor);
  f.majorFaults.push_back(major);
  program.Send("q");
  program.Finish();
}

// The system calls from the start up to the last write to the terminal
// before the first key ("q") is read: the first screen's cost.
void CountSystemCalls(const std::vector<std::string>& argv, Figures& f) {
  char trace[] = "/tmp/selfdoc-weight-XXXXXX";
  const int fd = ::mkstemp(trace);
  if (fd < 0) return;
  ::close(fd);
  std::vector<std::string> traced = {"strace", "-f", "-o", trace};
  traced.insert(traced.end(), argv.begin(), argv.end());
  {
    PtyProgram program(traced);
    program.ReadUntilQuiet(std::chrono::milliseconds(600));
    program.Send("q");
    program.Finish();
  }
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ::unlink(trace);
  std::size_t keyRead = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("read(") != std::string::npos && lines[i].find("\"q\"") != std::string::npos) {
      keyRead = i;
      break;
    }
  }
  std::size_t lastWrite = 0;
  for (std::size_t i = 0; i < keyRead; ++i) {
    const std::string& line = lines[i];
    // The pid strace puts first under -f, then the call.
    const std::size_t call = line.find_first_not_of("0123456789 ");
    if (call != std::string::npos && line.compare(call, 8, "write(1,") == 0) lastWrite = i;
  }
  std::size_t calls = 0;
  for (std::size_t i = 0; i <= lastWrite && i < lines.size(); ++i) {
    // "+++ exited" and "--- SIGCHLD" lines are no calls; a call resumed
    // after another process's was counted where it began.
    const std::string& line = lines[i];
    if (line.find("+++") != std::string::npos || line.find("---") != std::string::npos ||
        line.find("resumed>") != std::string::npos) {
      continue;
    }
    ++calls;
  }
  f.syscalls.push_back(static_cast<double>(calls));
}

double FileBytes(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : -1;
}

// less and the shared libraries the loader maps for it (ldd's list).
double LessWithLibrariesBytes(const std::string& less) {
  double total = FileBytes(less);
  std::FILE* pipe = ::popen(("ldd " + less).c_str(), "r");
  if (pipe == nullptr) return total;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const char* arrow = std::strstr(line, "=> /");
    std::string path;
    if (arrow != nullptr) {
      path = arrow + 3;
    } else if (const char* slash = std::strchr(line, '/')) {
      path = slash;
    }
    path = path.substr(0, path.find(' '));
    if (!path.empty()) total += FileBytes(path);
  }
  ::pclose(pipe);
  return total;
}

void Row(const char* what, const std::vector<double>& viewer, const std::vector<double>& less) {
  const double v = Median(viewer);
  const double l = Median(less);
  std::printf("  %-34s %12.2f %12.2f %8.2f\n", what, v, l, l > 0 ? v / l : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string viewer;
  std::string bareViewer;
  std::string text;
  int runs = 6;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--viewer") == 0 && i + 1 < argc) {
      viewer = argv[++i];
    } else if (std::strcmp(argv[i], "--bare-viewer") == 0 && i + 1 < argc) {
      bareViewer = argv[++i];
    } else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
      text = argv[++i];
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    }
  }
  if (viewer.empty() || text.empty()) {
    std::fprintf(stderr, "usage: pty_weight_vs_less --viewer EXE --text FILE [--bare-viewer EXE] [--runs N]\n");
    return 2;
  }
  const std::string less = "/usr/bin/less";
  Figures v, l;
  for (int run = 0; run < runs; ++run) {
    Measure({viewer}, v);
    Measure({less, text}, l);
  }
  const bool haveStrace = std::system("command -v strace >/dev/null 2>&1") == 0;
  if (haveStrace) {
    CountSystemCalls({viewer}, v);
    CountSystemCalls({less, text}, l);
  }
  std::printf("80x25, TERM=xterm-256color, LC_ALL=C.UTF-8, %d runs; medians\n", runs);
  std::printf("  %-34s %12s %12s %8s\n", "", "viewer", "less", "ratio");
  const double viewerFile = FileBytes(bareViewer.empty() ? viewer : bareViewer);
  Row(bareViewer.empty() ? "file bytes (with its document)" : "file bytes (no document)", {viewerFile},
      {FileBytes(less)});
  Row("  less with its shared libraries", {viewerFile}, {LessWithLibrariesBytes(less)});
  Row("first screen ms", v.firstScreenMs, l.firstScreenMs);
  Row("first screen bytes", v.firstScreenBytes, l.firstScreenBytes);
  Row("PSS kB at the first screen", v.pssKb, l.pssKb);
  Row("private kB at the first screen", v.privateKb, l.privateKb);
  Row("minor page faults to it", v.minorFaults, l.minorFaults);
  Row("major page faults to it", v.majorFaults, l.majorFaults);
  if (haveStrace) {
    Row("system calls to it (strace -f)", v.syscalls, l.syscalls);
  } else {
    std::printf("  (strace not installed: no system call count)\n");
  }
  return 0;
}
