// Quote and list markers past the deepest level shown, cut from a line before
// cmark-gfm builds a node for each: the layout of the line stays the same,
// and a line of millions of them is read in the memory of a few.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "repeated_text.h"
#include "selfdoc/markdown/budgeted_parse.h"
#include "selfdoc/markdown/container_cap.h"
#include "selfdoc/markdown/layout_context.h"
#include "selfdoc/markdown/markdown_layout.h"
#include "selfdoc/markdown/markdown_reader.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

using testing::Repeated;

// Feeds Markdown to CapContainerMarkers and checks both the text it returns and what later stages
// make of it. A table with a limit of three pins the cut itself, and the project's own documents
// must come through unchanged. Deeply nested texts are then laid out with and without the cut and
// compared. Last, lines of about four million bytes go through ReadMarkdown as a whole. The
// helpers share no state, so the tests can run in any order.
struct CapCase {
  const char* name;
  std::string text;
  std::string capped;  // with three markers kept
};

// A marker counts only where it would open a container. "2." may open a list after a blank line or
// in a new item, but it cannot interrupt a paragraph, so "text" followed by "2. 2. 2. 2. a" stays
// whole. In "> > > > > - - -" two quote markers go, and the rule behind them stays a rule.
TEST(ContainerCap, CutsOnlyTheMarkersPastTheKeptOnesWhereTheyOpenContainers) {
  const CapCase cases[] = {
      {"quotes", "> > > > > a\n", "> > > a\n"},
      {"quotes without blanks", ">>>>>a\n", ">>>a\n"},
      {"bullets", "- - - - - a\n", "- - - a\n"},
      {"numbers", "1. 1) 1. 1. a\n", "1. 1) 1. a\n"},
      {"quotes and lists", "> - > * > + a\n", "> - > a\n"},
      {"indented markers", " >  >   > > a\n", " >  >   > a\n"},
      {"wide markers", "-    -    -    -    a\n", "-    -    -    a\n"},
      {"a rule in the deepest quote", "> > > > > - - -\n", "> > > - - -\n"},
      {"an item that holds code", "- - - - -      code\n", "- - -      code\n"},
      {"only the long line", "> a\n> > > > b\n> c\n", "> a\n> > > b\n> c\n"},
      {"a number after a blank line", "text\n\n2. 2. 2. 2. a\n", "text\n\n2. 2. 2. a\n"},
      {"a number in a new item", "text\n- 2. 2. 2. a\n", "text\n- 2. 2. a\n"},
      {"the line after a fence", "```\n>>>>\n```\n>>>>\n", "```\n>>>>\n```\n>>>\n"},
      {"a carriage return", "> > > > a\r\n", "> > > a\r\n"},
      // What cmark-gfm reads otherwise stays.
      {"a rule", "- - - - - -\n", "- - - - - -\n"},
      {"fenced code", "```\n>>>>>\n- - - - a\n```\n", "```\n>>>>>\n- - - - a\n```\n"},
      {"fenced code in a quote", "> ~~~~\n> >>>>>\n", "> ~~~~\n> >>>>>\n"},
      {"indented code", "    >>>>>\n", "    >>>>>\n"},
      {"raw HTML to a blank line", "<div>\n>>>>>\n\n>>>>\n", "<div>\n>>>>>\n\n>>>\n"},
      {"a <pre> block past blank lines", "<pre>\n\n>>>>>\n</pre>\n>>>>\n", "<pre>\n\n>>>>>\n</pre>\n>>>\n"},
      {"a comment", "<!--\n\n>>>>>\n-->\n", "<!--\n\n>>>>>\n-->\n"},
      {"tabs", ">\t>\t>\t>\ta\n", ">\t>\t>\t>\ta\n"},
      {"a number that goes on a paragraph", "text\n2. 2. 2. 2. a\n", "text\n2. 2. 2. 2. a\n"},
      {"a number that goes on a quoted paragraph", "> text\n> 2. 2. 2. 2. a\n", "> text\n> 2. 2. 2. 2. a\n"},
      {"empty items, which may underline a heading", "text\n> > > -\n", "text\n> > > -\n"},
      {"a paragraph's indented line", "text\n    > > > > a\n", "text\n    > > > > a\n"},
      {"markers without a blank", "-a -b -c -d\n", "-a -b -c -d\n"},
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CappedText capped = CapContainerMarkers(c.text, 3);
    EXPECT_EQ(capped.text, c.capped);
    // Each text that changes has exactly one line past the limit, so the count is 1 there and 0
    // where the text comes back as it was.
    EXPECT_EQ(capped.linesCut, c.text == c.capped ? 0 : 1);
  }
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Read as raw bytes, so that carriage returns reach the comparison unchanged.
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ContainerCap, LeavesTheProjectsMarkdownAsItStands) {
  int files = 0;
  for (const char* folder : {"docs", "tests/tools/markdown", "examples"}) {
    const fs::path root = fs::path(SELFDOC_SOURCE_ROOT) / folder;
    // A folder that is absent is passed over; the count after the loops keeps the test from
    // succeeding on no files.
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".md") continue;
      SCOPED_TRACE(entry.path().string());
      const std::string text = ReadText(entry.path());
      // The limit is one more than the deepest level shown, the same one the layout comparison
      // below uses.
      EXPECT_EQ(CapContainerMarkers(text, kMaxLayoutNesting + 1).text, text);
      ++files;
    }
  }
  EXPECT_GT(files, 5);
}

struct LaidOut {
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
};

// Runs parse and layout without the cap, so that a text and its cut form can be compared. A parse
// that yields no tree gives an empty result, which the caller tells from a real one by requiring
// lines.
LaidOut LayOut(const std::string& text) {
  LaidOut out;
  const std::unique_ptr<MarkdownTree> tree = ParseWithin(text, kMarkdownParseMemory);
  if (!tree) return out;
  Manuscript manuscript;
  std::vector<Diagnostic> warnings;
  Diagnostic error;
  // A refused layout is kept among the warnings, so a refusal on one side only shows up as a
  // difference.
  if (!LayOutMarkdown(tree->Root(), false, manuscript, warnings, error)) out.warnings.push_back("error: " + error.reason);
  for (const TextLine& line : manuscript.lines) out.lines.push_back(line.bytes);
  // The line number is part of the compared string: a warning that moved to another line counts as
  // a change.
  for (const Diagnostic& w : warnings) out.warnings.push_back(std::to_string(w.line) + ": " + w.reason);
  return out;
}

// Lines that go on by their markers or lazily: a line that goes on by its
// indentation alone, deeper than the levels kept, belongs to the deepest kept.
TEST(ContainerCap, ALineCutOneLevelPastTheDeepestShownIsLaidOutAsBefore) {
  // Each text nests past the limit on at least one line; "> 1. " opens two levels, so 100 of them
  // make 200.
  const std::vector<std::string> texts = {
      Repeated(">", 200) + " one\n" + Repeated(">", 200) + "\n" + Repeated(">", 200) + " two\n",
      Repeated("- ", 200) + "item\n" + Repeated("- ", 200) + "next\n\n" + Repeated("- ", 100) + "more\n",
      Repeated("> 1. ", 100) + "deep *words* and `code`\n" + Repeated("> 1. ", 100) + "\n",
      Repeated("- ", 100) + "```\n>>>> code\n",
      Repeated("* ", 100) + "- - -\n" + Repeated("+ ", 100) + "     indented\n",
      "# Title\n\n" + Repeated("> ", 60) + "quoted\nlazy line\n\n- a\n" + Repeated("- ", 60) + "b\n  c\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    const CappedText capped = CapContainerMarkers(text, kMaxLayoutNesting + 1);
    EXPECT_GT(capped.linesCut, 0);
    const LaidOut before = LayOut(text);
    const LaidOut after = LayOut(capped.text);
    // Without this, two failed parses would compare as equal.
    EXPECT_FALSE(before.lines.empty());
    EXPECT_EQ(after.lines, before.lines);
    EXPECT_EQ(after.warnings, before.warnings);
  }
}

// Looks within single lines, so a fragment that the layout broke over two lines is not found.
bool Holds(const Manuscript& m, const std::string& fragment) {
  for (const TextLine& line : m.lines) {
    if (line.bytes.find(fragment) != std::string::npos) return true;
  }
  return false;
}

TEST(ContainerCap, AQuoteOrListOfMillionsOfLevelsIsBuiltFlatWithItsWarning) {
  for (const std::string& piece : {std::string(">"), std::string("- "), std::string("> 1. ")}) {
    SCOPED_TRACE(piece);
    // The count is scaled to the piece, so each text is about 4,000,000 bytes: 4,000,000 quotes,
    // 2,000,000 bullets, or 800,000 times "> 1. ", which is 1,600,000 levels.
    const MarkdownResult read = ReadMarkdown(Repeated(piece, 4'000'000 / static_cast<int>(piece.size())) + "deep words\n", "deep.md");
    ASSERT_TRUE(read.manuscript) << read.error.reason;
    ASSERT_EQ(read.manuscript->lines.size(), 1u);
    EXPECT_TRUE(Holds(*read.manuscript, "deep words"));
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_NE(read.warnings[0].reason.find("is shown at level 32"), std::string::npos);
  }
}

}  // namespace
}  // namespace selfdoc::authoring
