// The dictionary builder chooses exactly the entries, in exactly the order,
// that the builder as first written chose: a packed document stays the same
// byte for byte. Compared on texts of different kinds, and on the largest
// prose manuscript by a checksum of the entries the first builder chose.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "selfdoc/compile/pack_dictionary_builder.h"
#include "tools/largest_prose.h"
#include "tools/pack_dictionary_reference.h"

namespace selfdoc::authoring {
namespace {

using Texts = std::vector<std::string>;

Texts Prose(int lines) { return testing::ProseLines(lines); }

// Lines of a project's own Markdown: real prose with punctuation, code and
// tables (the README and the manuscript format's guide), at most `limit` bytes.
Texts RealMarkdown(std::size_t limit) {
  Texts lines;
  std::size_t size = 0;
  for (const char* name : {"/README.md", "/docs/manuscript-format.md", "/docs/payload-format.md"}) {
    std::ifstream in(std::string(SELFDOC_SOURCE_ROOT) + name);
    for (std::string line; std::getline(in, line) && size < limit;) {
      size += line.size() + 1;
      lines.push_back(line);
    }
  }
  return lines;
}

// Source code: few words, many repeats, braces and operators.
Texts Code(int lines) {
  const std::vector<std::string> names = {"count", "index", "line", "text", "size", "first", "last", "entry"};
  std::mt19937 random(11);
  Texts texts;
  for (int n = 0; n < lines; ++n) {
    const std::string& a = names[random() % names.size()];
    const std::string& b = names[random() % names.size()];
    switch (random() % 4) {
      case 0: texts.push_back("  for (std::size_t " + a + " = 0; " + a + " < " + b + ".size(); ++" + a + ") {"); break;
      case 1: texts.push_back("    if (" + a + " == " + b + ") return " + std::to_string(random() % 100) + ";"); break;
      case 2: texts.push_back("\tconst auto " + a + "_" + b + " = Find(" + b + ", " + a + ");"); break;
      default: texts.push_back("  }"); break;
    }
  }
  return texts;
}

// Printable noise: nearly every substring occurs once, so the tables hold
// many keys that save little.
Texts Noise(int lines, int width) {
  std::mt19937 random(7);
  Texts texts;
  for (int n = 0; n < lines; ++n) {
    std::string line;
    for (int k = 0; k < width; ++k) line += static_cast<char>(32 + random() % 95);
    texts.push_back(line);
  }
  return texts;
}

// Two letters only: occurrences of a substring overlap everywhere, which is
// where counting them without overlap matters.
Texts TwoLetters(int lines) {
  std::mt19937 random(3);
  Texts texts;
  for (int n = 0; n < lines; ++n) {
    std::string line;
    for (int k = 0; k < 70; ++k) line += random() % 3 == 0 ? 'b' : 'a';
    texts.push_back(line);
  }
  return texts;
}

// Repeated lines (the runs are counted, not stored again), numbers in
// columns, and bytes that no entry holds splitting the runs: tabs, controls,
// characters above 126 and the page-break character.
Texts Mixed(int lines) {
  std::mt19937 random(5);
  Texts texts;
  for (int n = 0; n < lines; ++n) {
    switch (random() % 5) {
      case 0: texts.push_back("The same line, again and again."); break;
      case 1: texts.push_back(std::to_string(random() % 100000) + "\t" + std::to_string(random() % 1000) + "\t| total"); break;
      case 2: texts.push_back("a~page~break " + std::to_string(n) + " ~~ the end~"); break;
      case 3: texts.push_back("\x06on\x05 bold \x06the\x05 \xC9\xCD\xBB box \xBA the \xC8\xBC"); break;
      default: texts.push_back(""); break;
    }
  }
  return texts;
}

struct EquivalenceCase {
  const char* name;
  std::function<Texts()> texts;
  std::uint8_t hiddenChar;
  friend void PrintTo(const EquivalenceCase& c, std::ostream* out) { *out << c.name; }
};

class PackDictionaryEquivalence : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P(PackDictionaryEquivalence, ChoosesTheEntriesOfTheFirstBuilder) {
  const Texts texts = GetParam().texts();
  const std::vector<std::string> expected = reference::ReferencePackDictionary(texts, GetParam().hiddenChar);
  EXPECT_EQ(BuildPackDictionary(texts, GetParam().hiddenChar), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PackDictionaryEquivalence,
    ::testing::Values(EquivalenceCase{"Empty", [] { return Texts{}; }, '~'},
                      EquivalenceCase{"OneLine", [] { return Texts{"abcdefg abcdefg abc"}; }, '~'},
                      EquivalenceCase{"SmallProse", [] { return Prose(40); }, '~'},
                      EquivalenceCase{"Prose", [] { return Prose(700); }, '~'},
                      EquivalenceCase{"ProseWithoutAHiddenCharacter", [] { return Prose(300); }, 0},
                      EquivalenceCase{"RealMarkdown", [] { return RealMarkdown(60000); }, '|'},
                      EquivalenceCase{"Code", [] { return Code(1500); }, '~'},
                      EquivalenceCase{"Noise", [] { return Noise(300, 120); }, '~'},
                      EquivalenceCase{"TwoLetters", [] { return TwoLetters(400); }, '~'},
                      EquivalenceCase{"Mixed", [] { return Mixed(900); }, '~'}),
    [](const auto& param) { return std::string(param.param.name); });

// FNV-1a over the entries, each ended by a zero byte.
std::uint64_t Checksum(const std::vector<std::string>& entries) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::string& entry : entries) {
    for (const char c : entry + '\0') hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  }
  return hash;
}

TEST(PackDictionaryEquivalence, LargestProseGetsTheEntriesOfTheFirstBuilder) {
  // The first builder's 128 entries for the largest prose manuscript that
  // fits, too slow to build again here under the sanitizers.
  constexpr std::uint64_t kFirstBuildersChecksum = 9431524691176138587ull;
  const std::vector<std::string> entries = BuildPackDictionary(Prose(testing::kLargestProseLines), '~');
  EXPECT_EQ(entries.size(), kPackEntries);
  EXPECT_EQ(Checksum(entries), kFirstBuildersChecksum);
}

}  // namespace
}  // namespace selfdoc::authoring
