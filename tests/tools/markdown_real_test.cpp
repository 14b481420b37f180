// Markdown as the real world writes it: random tables of every shape stay
// within the text width with every word kept, and real files from free
// documentation keep every word that a forge's rendering shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <random>
#include <sstream>

#include "selfdoc/commands.h"
#include "selfdoc/markdown/text_table.h"
#include "tools/word_census.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

// The screen columns of a stored line: its emphasis bytes take none.
std::size_t Columns(const std::string& bytes) {
  std::size_t columns = 0;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    columns += (b == 3 || b == 4 || b == 5 || b == 6 || b == 16 || b == 17) ? 0 : 1;
  }
  return columns;
}

// How often each run of letters a to z stands in the text.
std::map<std::string, int> LetterRuns(const std::string& text) {
  std::map<std::string, int> runs;
  std::string run;
  for (const char c : text + " ") {
    if (c >= 'a' && c <= 'z') {
      run += c;
    } else if (!run.empty()) {
      ++runs[run];
      run.clear();
    }
  }
  return runs;
}

std::string RandomWord(std::mt19937& random, std::size_t length) {
  std::string word;
  for (std::size_t k = 0; k < length; ++k) word += static_cast<char>('a' + random() % 26);
  return word;
}

TEST(TableProperty, EveryLineWithinTheWidthAndEveryWordKept) {
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t columns = 1 + random() % 12;
    const std::size_t rows = 1 + random() % 5;
    const std::size_t width = 40 + random() % 41;
    TextTable table;
    table.alignments.assign(columns, ColumnAlignment::kLeft);
    std::vector<std::string> words;
    std::vector<std::vector<std::string>> headerWords(columns);
    std::vector<bool> columnHasBody(columns, false);
    for (std::size_t r = 0; r < rows; ++r) {
      TableRow row;
      row.sourceLine = static_cast<int>(r) + 1;
      for (std::size_t k = 0; k < columns; ++k) {
        // A cell of 0 to 60 characters, words of 1 to 14 letters.
        const std::size_t length = random() % 61;
        std::string cell;
        while (cell.size() < length) {
          const std::string word = RandomWord(random, 1 + random() % 14);
          cell += (cell.empty() ? "" : " ") + word;
          (r == 0 && rows > 1 ? headerWords[k] : words).push_back(word);
        }
        if (r > 0 && !cell.empty()) columnHasBody[k] = true;
        StyledText text;
        text.Append(cell, r == 0 ? Style::kEmphasis1 : Style::kText);
        row.cells.push_back(std::move(text));
      }
      table.rows.push_back(std::move(row));
    }
    const DrawnTable drawn = DrawTable(table, width);
    // The block layout leaves empty cells out, and with them the header of
    // a column whose body cells are all empty.
    for (std::size_t k = 0; k < columns; ++k) {
      if (drawn.layout != TableLayout::kBlocks || columnHasBody[k]) words.insert(words.end(), headerWords[k].begin(), headerWords[k].end());
    }
    std::string all;
    for (const TableLine& line : drawn.lines) {
      EXPECT_LE(Columns(line.bytes), width) << "trial " << trial << ": " << line.bytes;
      all += line.bytes + "\n";
    }
    // A word is kept whole, or (a word longer than a line's room) cut
    // across lines: its first part is there.
    for (const std::string& word : words) {
      EXPECT_NE(all.find(word.substr(0, std::min<std::size_t>(word.size(), 8))), std::string::npos)
          << "trial " << trial << ": " << word;
    }
    // Each word stands whole, as often as the cells hold it (the block
    // layout repeats the header's words): a word of at most 14 letters
    // always fits a column or a "Header: value" line.
    const std::map<std::string, int> shown = LetterRuns(all);
    std::map<std::string, int> wanted;
    for (const std::string& word : words) ++wanted[word];
    for (const auto& [word, count] : wanted) {
      const auto found = shown.find(word);
      EXPECT_GE(found == shown.end() ? 0 : found->second, count) << "trial " << trial << ": " << word << "\n" << all;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(TableProperty, EachOfTheThreeLayoutsIsChosenWhereItFits) {
  const auto table = [](std::size_t columns, const std::string& cell) {
    TextTable t;
    t.alignments.assign(columns, ColumnAlignment::kLeft);
    for (int r = 0; r < 2; ++r) {
      TableRow row;
      for (std::size_t k = 0; k < columns; ++k) {
        StyledText text;
        text.Append(cell, Style::kText);
        row.cells.push_back(text);
      }
      t.rows.push_back(row);
    }
    return t;
  };
  EXPECT_EQ(DrawTable(table(2, "short"), 80).layout, TableLayout::kNatural);
  EXPECT_EQ(DrawTable(table(2, std::string(60, 'a').replace(30, 1, " ")), 80).layout, TableLayout::kWrapped);
  EXPECT_EQ(DrawTable(table(8, "longishwords"), 80).layout, TableLayout::kBlocks);
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RealMarkdown, EveryWordAForgeShowsIsInTheDocument) {
  const fs::path folder = fs::path(SELFDOC_SOURCE_ROOT) / "tests/tools/markdown/real";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".md" || entry.path().filename() == "SOURCES.md") continue;
    ++files;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunSelfdoc({"convert", entry.path().string()}, out, err), 0) << err.str();
    const testing::WordCounts seen = testing::RenderedWords(ReadText(entry.path()));
    const testing::ManuscriptCensus kept = testing::CensusOfManuscript(out.str());
    ASSERT_GT(seen.size(), 50u) << entry.path() << " is a real text";
    std::string missing;
    for (const auto& [word, count] : seen) {
      const auto found = kept.words.find(word);
      if (found == kept.words.end() || found->second < count) missing += " " + word;
    }
    EXPECT_EQ(testing::WordsLost(seen, kept.words), 0) << entry.path() << ":" << missing;
  }
  EXPECT_EQ(files, 4);
}

TEST(RealMarkdown, TheCensusCountsWhatIsLost) {
  // The census itself: a word left out counts, "?" for a character does not make one.
  const testing::WordCounts seen = testing::RenderedWords("Jo\xC3\xA3o met <b>Ana</b> twice, twice.\n<!-- hidden -->\n");
  EXPECT_EQ(seen.at("Joao"), 1);
  EXPECT_EQ(seen.at("twice"), 2);
  EXPECT_FALSE(seen.contains("hidden"));
  EXPECT_EQ(testing::WordsLost(seen, testing::TextWords("Jo?o met Ana twice")), 2);
  EXPECT_EQ(testing::WordsLost(seen, testing::TextWords("Joao met Ana twice twice")), 0);
}

}  // namespace
}  // namespace selfdoc::authoring
