// The bound on the work of cmark-gfm's table reader, told from the text's
// lines of "|" before it reads them: a row of thousands of cells and a long
// paragraph of lines that could each begin a table are refused at once;
// tables of any ordinary size, and their rows that look like delimiter rows,
// are read.

#include <gtest/gtest.h>

#include <string>

#include "repeated_text.h"
#include "selfdoc/markdown/markdown_reader.h"
#include "selfdoc/markdown/table_cost.h"

namespace selfdoc::authoring {
namespace {

using testing::Repeated;

struct WorkCase {
  const char* name;
  std::string text;
  std::uint64_t work;
};

TEST(TableWork, CountsEachRowsCellsSquaredTwiceAndAParagraphReadAgainAtADelimiterRow) {
  const WorkCase cases[] = {
      {"text without pipes", "one line\nanother\n", 2 * 1 + 2 * 1},
      {"a row of three cells", "|a|b|c|\n", 2 * 9},
      {"cells without the edge pipes", "a|b|c\n", 2 * 9},
      {"an escaped pipe", "a\\|b|c\n", 2 * 4},
      // "a|b" and "-|-": two cells each, a table: the paragraph of its header
      // is read once more.
      {"a table", "a|b\n-|-\n1|2\n", 2 * 4 * 3 + (3 + 4)},
      // A row that looks like a delimiter row is a row of the table.
      {"a table's rows like delimiters", "a|b\n-|-\n-|-\n-|-\n", 2 * 4 * 4 + (3 + 4)},
      // Three cells over one: no table, and the paragraph grows.
      {"delimiter rows under a paragraph", "a|b|c\n-|-\n-|-\n", 2 * (9 + 4 + 4) + (5 + 9) + (5 + 9 + 3 + 4)},
      {"a blank line ends the paragraph", "a|b|c\n\n-|-\n", 2 * (9 + 4)},
  };
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TableWork(c.text), c.work);
  }
}

TEST(TableWork, TheTextsThatWouldTakeSecondsAreRefusedAtOnce) {
  const std::string refused[] = {
      "|a|\n|-|\n" + Repeated("|", 20000) + "\n",
      Repeated(Repeated("|", 20) + "\n|-|\n", 1000),
      "|" + Repeated("a|", 1000) + "\n|" + Repeated("-|", 1000) + "\n" + Repeated("|" + Repeated("1|", 1000) + "\n", 20),
      // A quote ends the table that its lines follow; its paragraph is read
      // again at each delimiter row as any other.
      "a|b\n-|-\n" + Repeated("> " + Repeated("|", 20) + "\n> -|-\n", 1000),
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_GT(TableWork(text), kMaxTableWork);
    const MarkdownResult read = ReadMarkdown(text, "tables.md");
    EXPECT_FALSE(read.manuscript);
    EXPECT_NE(read.error.reason.find("would take too long to read as tables"), std::string::npos) << read.error.reason;
  }
}

TEST(TableWork, TablesOfAnyOrdinarySizeAreRead) {
  const std::string header = "|" + Repeated(" name |", 20) + "\n|" + Repeated("---|", 20) + "\n";
  const std::string texts[] = {
      header + Repeated("|" + Repeated(" cell |", 20) + "\n", 5000),
      header + Repeated("|" + Repeated(" cell |", 20) + "\n|" + Repeated("---|", 20) + "\n", 2000),
      Repeated("Some text | with a pipe\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n", 2000),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_LT(TableWork(text), kMaxTableWork / 4);
    EXPECT_EQ(ReadMarkdown(text, "tables.md").error.reason.find("as tables"), std::string::npos);
  }
}

}  // namespace
}  // namespace selfdoc::authoring
