// The text lines wider than the 80-column screen, counted as the screen draws
// them, and the warning that build and check give of them.

#include <gtest/gtest.h>

#include <string>

#include "selfdoc/compile/compiler.h"
#include "selfdoc/markdown/markdown_reader.h"
#include "selfdoc/readback/wide_lines.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using testing::BuildText;

// Measures text lines in screen columns and checks the warning given for those past column 80. One
// group of tests builds a manuscript and asks FindWideLines about the loaded document; another
// gives WideLinesText its line numbers directly to check the wording. The last ones cover the mark
// that excuses a line, @wide in a manuscript and a comment in Markdown, with WarningsOf bringing
// both kinds of source to one list of warnings. Build names source lines and check names document
// lines, so their numbers differ for the same text.
std::string Text(std::size_t n) { return std::string(n, 'w'); }

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += piece;
  return text;
}

struct WidthCase {
  const char* what;
  std::string header;  // settings before @body
  std::string line;
  bool wide;
  // Left at 0 for lines that fit, where the test does not look at it.
  std::size_t widest;  // when wide
};

TEST(WideLines, AreCountedAsTheScreenDrawsThem) {
  // Most cases sit on the edge, at 80 or 81 columns, so a count that is off by one fails. A margin
  // of 2 plus 79 letters is 81, and a tab of 8 plus 72 letters is 80. The hidden pieces stand
  // beside exactly 80 visible letters, so counting even one of their characters would make the
  // line wide. In packed text "the " counts as its four characters, 20 times 4 being 80, however
  // it is stored.
  const WidthCase cases[] = {
      {"80 characters fill the screen", "", Text(80), false, 0},
      {"81 go past it", "", Text(81), true, 81},
      {"the left margin counts", "@left-margin 2\n", Text(79), true, 81},
      {"a tab is eight blanks", "", "\t" + Text(72), false, 0},
      {"a tab past the edge", "", "\t" + Text(73), true, 81},
      {"emphasis takes no column", "", "{1}" + Text(40) + "{/1}" + Text(40), false, 0},
      {"the screen-only prefix is hidden", "", "-C-" + Text(80), false, 0},
      {"a program marker is hidden", "", "[X:ls]" + Text(80), false, 0},
      {"the page-break character is hidden", "@page-break ~\n", Text(40) + "~" + Text(40), false, 0},
      {"packed text counts its entries' letters", "@packed yes\n", Repeated("the ", 20) + "x", true, 81},
      {"packed text of 80 fits", "@packed yes\n", Repeated("the ", 20), false, 0},
  };
  for (const WidthCase& c : cases) {
    const auto built = BuildText(c.header + "@body\n" + c.line + "\nshort\n");
    ASSERT_TRUE(built.document) << c.what << ": " << built.error;
    const WideLines wide = FindWideLines(*built.document);
    if (!c.wide) {
      EXPECT_TRUE(wide.lines.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(wide.lines, std::vector<int>{1}) << c.what;
    EXPECT_EQ(wide.widest, c.widest) << c.what;
  }
}

TEST(WideLines, AreNamedFiveAtMostWithHowManyMore) {
  EXPECT_EQ(WideLinesText({4}, 90), "the text of line 4 is wider than the 80-column screen (up to 90 columns, the left "
                                    "margin included): the reader scrolls sideways to see its end");
  // Of seven lines the first five are named and the other two only counted. A single line, as
  // above, is worded with "line" and not "lines".
  EXPECT_TRUE(WideLinesText({1, 2, 3, 5, 8, 13, 21}, 99).starts_with("the text of lines 1, 2, 3, 5, 8 and 2 more is wider"));
}

TEST(WideLines, BuildWarnsAtTheManuscriptLinesAndCheckAtTheDocuments) {
  // Source lines 3 and 5 are the document's lines 1 and 2.
  const auto built = BuildText("@title T\n@body\n" + Text(85) + "\n\n" + Text(100) + "\n" + Text(10) + "\n");
  ASSERT_TRUE(built.document) << built.error;
  ASSERT_EQ(built.warnings.size(), 1u);
  EXPECT_EQ(built.warnings[0].line, 3);
  EXPECT_TRUE(built.warnings[0].reason.starts_with("the text of lines 3, 5 is wider than the 80-column screen (up to 100 "))
      << built.warnings[0].reason;
  const auto warning = WideLinesWarning(*built.document);
  ASSERT_TRUE(warning);
  EXPECT_TRUE(warning->starts_with("the text of lines 1, 3 is wider than the 80-column screen (up to 100 ")) << *warning;
}

// A line the author marks as meant to be wide is built without a word; the
// others are still named, and the widest they give counts only them.
struct MeantCase {
  const char* what;
  bool markdown;
  std::string text;
  // A start is enough because the full message goes on with advice that is the same for each case.
  std::string warning;  // the start of the one warning; empty: none
};

// Gathers the warnings of one case from either kind of source. For Markdown they arise in two
// steps, so those of the reader are put before those of compiling; leaving either out could hide
// an unexpected warning from the test.
std::vector<Diagnostic> WarningsOf(const MeantCase& c) {
  if (!c.markdown) {
    const auto built = BuildText(c.text);
    EXPECT_TRUE(built.document) << c.what << ": " << built.error;
    return built.warnings;
  }
  const MarkdownResult read = ReadMarkdown(c.text, "test.md");
  EXPECT_TRUE(read.manuscript) << c.what << ": " << read.error.reason;
  // Without a manuscript there is nothing to compile. The failure is already recorded, and the
  // empty list lets the table go on to its next case.
  if (!read.manuscript) return {};
  const auto built = testing::CompileAndLoad(*read.manuscript, "test.md");
  EXPECT_TRUE(built.document) << c.what << ": " << built.error;
  std::vector<Diagnostic> warnings = read.warnings;
  warnings.insert(warnings.end(), built.warnings.begin(), built.warnings.end());
  return warnings;
}

TEST(WideLines, MeantToBeWideAreNotWarnedOf) {
  // The four blanks in front make this an indented code block in Markdown.
  const std::string code100 = "    " + Text(100) + "\n";
  const MeantCase cases[] = {
      {"@wide before the line", false, "@body\n@wide\n" + Text(100) + "\nshort\n", ""},
      {"@wide before a section's first line", false, "@body\n@wide\n@section S\n" + Text(100) + "\n", ""},
      {"@wide marks one line only", false, "@body\n@wide\n" + Text(100) + "\n" + Text(90) + "\n",
       "the text of line 4 is wider than the 80-column screen (up to 90 columns"},
      {"without @wide", false, "@body\n" + Text(100) + "\n", "the text of line 2 is wider"},
      {"the Markdown marker before code", true, "Text.\n\n<!-- selfdoc:wide -->\n\n" + code100, ""},
      {"the marker right before the block", true, "Text.\n\n<!-- selfdoc:wide -->\n" + code100, ""},
      {"the marker before a paragraph's long word", true, "<!-- selfdoc:wide -->\n\n" + Text(90) + "\n", ""},
      {"code without the marker", true, "Text.\n\n" + code100, "the text of line 3 is wider"},
      {"any other comment", true, "Text.\n\n<!-- wide -->\n\n" + code100, "the text of line 5 is wider"},
      {"the marker covers the next block only", true,
       "<!-- selfdoc:wide -->\n\n" + code100 + "\nText.\n\n    " + Text(90) + "\n",
       "the text of line 7 is wider than the 80-column screen (up to 90 columns"},
  };
  for (const MeantCase& c : cases) {
    const std::vector<Diagnostic> warnings = WarningsOf(c);
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << c.what << ": " << (warnings.empty() ? "" : warnings[0].reason);
      continue;
    }
    // Exactly one warning is allowed, so a second one for a line that was excused would fail.
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_TRUE(warnings[0].reason.starts_with(c.warning)) << c.what << ": " << warnings[0].reason;
  }
}

TEST(WideLines, WideTakesNoArgument) {
  const auto built = BuildText("@body\n@wide yes\n" + Text(100) + "\n");
  EXPECT_FALSE(built.document);
  EXPECT_NE(built.error.find("test.txt:2: @wide takes no argument"), std::string::npos) << built.error;
}

}  // namespace
}  // namespace selfdoc::authoring
