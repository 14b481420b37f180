// Markdown to a document: the time to read a Markdown manual (cmark-gfm and
// the layout) and to compile it (packing it when it does not fit unpacked),
// and, as a yardstick, the time pandoc takes to turn the same file into plain
// text when pandoc is on the PATH. Measures; never a test.
//
//   markdown_bench MANUAL.md [RUNS]      (make_markdown_manual.py writes one)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "document/document.h"
#include "selfdoc/compile/compiler.h"
#include "selfdoc/markdown/markdown_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median of runs of work, in milliseconds.
double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int k = 0; k < runs; ++k) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace selfdoc::authoring;
  if (argc < 2) {
    std::fprintf(stderr, "usage: markdown_bench MANUAL.md [RUNS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::optional<Manuscript> manuscript;
  const double readMs = MedianMs(runs, [&] { manuscript = ReadMarkdown(text, path).manuscript; });
  if (!manuscript) {
    std::fprintf(stderr, "%s is refused\n", path.c_str());
    return 1;
  }
  CompileResult compiled;
  const double compileMs = MedianMs(runs, [&] { compiled = Compile(*manuscript, Packing::kWhenNeeded); });
  if (!compiled.blocks) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), compiled.error.reason.c_str());
    return 1;
  }
  const bool packed = selfdoc::Document::Load(*compiled.blocks).document->packed() != 0;
  std::printf("%s: %zu bytes, %zu lines in the document, %s\n", path.c_str(), text.size(), manuscript->lines.size(),
              packed ? "packed" : "not packed");
  std::printf("read (cmark-gfm and layout): %8.1f ms\n", readMs);
  std::printf("compile%s:            %8.1f ms\n", packed ? " and pack" : "         ", compileMs);
  std::printf("in all:                      %8.1f ms\n", readMs + compileMs);

  if (std::system("command -v pandoc > /dev/null 2>&1") == 0) {
    const std::string command = "pandoc -t plain '" + path + "' -o /dev/null";
    const double pandocMs = MedianMs(runs, [&] { (void)std::system(command.c_str()); });
    std::printf("pandoc -t plain:             %8.1f ms (a process each run)\n", pandocMs);
  } else {
    std::printf("pandoc is not on the PATH: no comparison\n");
  }
  return 0;
}
