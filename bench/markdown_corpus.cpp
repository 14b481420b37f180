// How a selfdoc program lays out real Markdown files: for each file, whether
// it builds, how many of the words that a forge's rendering shows are lost,
// and how many lines are wider than the 80-column screen; and the totals.
// Measures two builds of the tool against each other; never a test.
//
//   markdown_corpus SELFDOC FILE...

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/word_census.h"

namespace {

// The standard output of the command, and whether it ended with status 0.
bool Run(const std::string& command, std::string& output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: markdown_corpus SELFDOC FILE...\n";
    return 2;
  }
  const std::string selfdoc = argv[1];
  int files = 0, built = 0, wide = 0, widestFiles = 0;
  long words = 0, lost = 0;
  for (int k = 2; k < argc; ++k) {
    std::ifstream in(argv[k], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto seen = selfdoc::testing::RenderedWords(text.str());
    long seenCount = 0;
    for (const auto& [word, count] : seen) seenCount += count;
    std::string manuscript;
    const bool ok = Run(Quoted(selfdoc) + " convert " + Quoted(argv[k]) + " 2>/dev/null", manuscript);
    const auto census = selfdoc::testing::CensusOfManuscript(ok ? manuscript : std::string());
    const int fileLost = ok ? selfdoc::testing::WordsLost(seen, census.words) : static_cast<int>(seenCount);
    ++files;
    built += ok ? 1 : 0;
    words += seenCount;
    lost += fileLost;
    wide += census.linesWiderThanScreen;
    widestFiles += census.linesWiderThanScreen > 0 ? 1 : 0;
    std::cout << argv[k] << "\t" << (ok ? "built" : "refused") << "\twords " << seenCount << "\tlost " << fileLost
              << "\twide lines " << census.linesWiderThanScreen << "\n";
  }
  std::cout << "total: " << files << " files, " << built << " built, " << words << " words, " << lost << " lost, " << wide
            << " lines wider than 80 columns in " << widestFiles << " files\n";
  return 0;
}
