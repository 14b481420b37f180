// Building large documents: `selfdoc build` on a manuscript and on the same
// text as Markdown, against `pandoc -t plain` on the Markdown, each a process
// of its own: wall time and peak memory (the kernel's count for the finished
// process). Given two sizes or more, the time per megabyte shows whether the
// build is linear. Measures; never a test.
//
//   large_build_bench SELFDOC DIR [MEGABYTES ...] [--runs N] [--pandoc-runs N]
//                     [--pandoc-heap SIZE]
// DIR holds make_large_manuscript.py's large-NNmb.txt and large-NNmb.md (10
// and 100 unless MEGABYTES are given). pandoc's heap is held to SIZE (GHC's
// -M, 6g unless given) so that it cannot take the machine's memory: pandoc
// takes some 150 MB of memory for each megabyte of Markdown. When it runs out,
// its time until then is shown as a lower bound.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_harness.h"

extern char** environ;

namespace {

using selfdoc::bench::Median;

struct Run {
  double ms = 0;
  double peakMb = 0;
  bool ok = false;
};

// Runs argv with its output thrown away; wall time, peak memory and whether
// it exited 0.
Run Time(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

struct Figures {
  std::vector<double> ms, peakMb;
  int failed = 0;
};

Figures TimeRuns(const std::vector<std::string>& argv, int runs) {
  Figures f;
  for (int k = 0; k < runs; ++k) {
    const Run run = Time(argv);
    f.ms.push_back(run.ms);
    f.peakMb.push_back(run.peakMb);
    if (!run.ok) ++f.failed;
  }
  return f;
}

double FileMb(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0;
}

void Row(const char* what, const Figures& f, double mb) {
  const double ms = Median(f.ms);
  std::printf("    %-28s %10.0f ms %8.1f ms/MB %8.0f MB peak%s\n", what, ms, mb > 0 ? ms / mb : 0.0, Median(f.peakMb),
              f.failed > 0 ? (f.failed == static_cast<int>(f.ms.size()) ? "   FAILED (time until then)" : "   some runs failed")
                           : "");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  int runs = 3;
  int pandocRuns = 1;
  std::string pandocHeap = "6g";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--pandoc-runs" && i + 1 < argc) {
      pandocRuns = std::max(0, std::atoi(argv[++i]));
    } else if (arg == "--pandoc-heap" && i + 1 < argc) {
      pandocHeap = argv[++i];
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2) {
    std::fprintf(stderr,
                 "usage: large_build_bench SELFDOC DIR [MEGABYTES ...] [--runs N] [--pandoc-runs N] [--pandoc-heap SIZE]\n");
    return 2;
  }
  const std::string selfdoc = positional[0];
  const std::string dir = positional[1];
  std::vector<std::string> sizes(positional.begin() + 2, positional.end());
  if (sizes.empty()) sizes = {"10", "100"};
  const bool havePandoc = pandocRuns > 0 && std::system("command -v pandoc > /dev/null 2>&1") == 0;
  const std::string output = dir + "/large-build-bench.out";
  std::printf("selfdoc build against pandoc -t plain (heap at most %s); medians of %d runs (pandoc %d)\n",
              pandocHeap.c_str(), runs, havePandoc ? pandocRuns : 0);
  for (const std::string& size : sizes) {
    const std::string base = dir + "/large-" + size + "mb";
    const double manuscriptMb = FileMb(base + ".txt");
    const double markdownMb = FileMb(base + ".md");
    std::printf("  %s MB: manuscript %.1f MB, Markdown %.1f MB\n", size.c_str(), manuscriptMb, markdownMb);
    const Figures manuscript = TimeRuns({selfdoc, "build", base + ".txt", "-o", output}, runs);
    Row("selfdoc build, manuscript", manuscript, manuscriptMb);
    const Figures markdown = TimeRuns({selfdoc, "build", base + ".md", "-o", output}, runs);
    Row("selfdoc build, Markdown", markdown, markdownMb);
    if (!havePandoc) {
      std::printf("    pandoc is not on the PATH (Debian: pandoc): no comparison\n");
      continue;
    }
    const Figures pandoc =
        TimeRuns({"pandoc", "-t", "plain", base + ".md", "-o", "/dev/null", "+RTS", "-M" + pandocHeap, "-RTS"}, pandocRuns);
    Row("pandoc -t plain", pandoc, markdownMb);
    const double p = Median(pandoc.ms);
    std::printf("    %-28s %10.2f%s\n", "Markdown build / pandoc", p > 0 ? Median(markdown.ms) / p : 0.0,
                pandoc.failed > 0 ? " (pandoc failed: at most this)" : "");
  }
  std::remove(output.c_str());
  return 0;
}
