// Markdown and raw HTML nested far deeper than any screen shows: read without
// running out of stack, in memory that grows with the input, what is below
// the deepest level laid out flat and told of; and the scan that keeps raw
// HTML too deep for the HTML parser away from it.

#include <gtest/gtest.h>

#include <string>

#include "repeated_text.h"
#include "selfdoc/markdown/html_guard.h"
#include "selfdoc/markdown/layout_context.h"
#include "selfdoc/markdown/markdown_reader.h"

namespace selfdoc::authoring {
namespace {

using testing::Repeated;

struct DeepShape {
  const char* name;
  std::string text;
  const char* warning;  // a fragment of the warning at line 1
};

std::size_t ManuscriptBytes(const Manuscript& m) {
  std::size_t bytes = 0;
  for (const TextLine& line : m.lines) bytes += line.bytes.size();
  return bytes;
}

bool Holds(const Manuscript& m, const std::string& fragment) {
  for (const TextLine& line : m.lines) {
    if (line.bytes.find(fragment) != std::string::npos) return true;
  }
  return false;
}

TEST(MarkdownNesting, EveryDeepShapeIsReadFlatBelowTheDeepestLevel) {
  const char* flat = "is shown at level 32";
  const char* untamed = "its tags are left out and its text shown as it stands";
  const DeepShape shapes[] = {
      {"quotes", Repeated(">", 100000) + " deep words\n", flat},
      {"lists", Repeated("- ", 50000) + "deep words\n", flat},
      {"quotes in lists", Repeated("> - ", 20000) + "deep words\n", flat},
      {"emphasis", Repeated("*a ", 100000) + "deep words" + Repeated(" c*", 100000) + "\n", flat},
      {"strong emphasis", Repeated("**a ", 50000) + "deep words" + Repeated(" c**", 50000) + "\n", flat},
      {"divs, under the parser's limit", Repeated("<div>", 99) + "deep words\n", flat},
      {"divs", Repeated("<div>", 100000) + "deep words\n", untamed},
      {"tables", Repeated("<table><tr><td>", 20000) + "deep words\n", untamed},
      {"HTML lists", Repeated("<ul><li>", 20000) + "deep words\n", untamed},
      {"attributes", "<p " + Repeated("a ", 80000) + ">deep words</p>\n", untamed},
  };
  for (const DeepShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const MarkdownResult read = ReadMarkdown(shape.text, "deep.md");
    ASSERT_TRUE(read.manuscript) << read.error.reason;
    EXPECT_TRUE(Holds(*read.manuscript, "deep words"));
    bool warned = false;
    for (const Diagnostic& w : read.warnings) warned = warned || (w.line == 1 && w.reason.find(shape.warning) != std::string::npos);
    EXPECT_TRUE(warned);
    // Each level's prefix stops at the deepest level: the lines grow with
    // the text, not with the square of its depth.
    EXPECT_LT(ManuscriptBytes(*read.manuscript), 4 * shape.text.size() + 1000);
  }
}

TEST(MarkdownNesting, ShallowNestingKeepsItsBarsAndMarkers) {
  const MarkdownResult read = ReadMarkdown(Repeated("> ", 31) + "words\n\n" + Repeated("- ", 31) + "item\n", "shallow.md");
  ASSERT_TRUE(read.manuscript);
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_TRUE(Holds(*read.manuscript, Repeated("\xB3 ", 31) + "words"));
}

TEST(MarkdownNesting, TheDeepestLevelKeepsItsPrefixesAndTheTextBelowFollowsInOrder) {
  const MarkdownResult read = ReadMarkdown(Repeated(">", 40) + " one\n" + Repeated(">", 40) + "\n" + Repeated(">", 40) + " two\n", "order.md");
  ASSERT_TRUE(read.manuscript);
  const std::string bars = Repeated("\xB3 ", kMaxLayoutNesting);
  std::vector<std::string> texts;
  for (const TextLine& line : read.manuscript->lines) texts.push_back(line.bytes);
  EXPECT_EQ(texts, (std::vector<std::string>{bars + "one", bars.substr(0, bars.size() - 1), bars + "two"}));
}

struct GuardCase {
  const char* name;
  std::string html;
  std::size_t atLeast;  // the nesting the scan must not fall below
  std::size_t atMost;   // and what well-formed HTML must stay within
};

TEST(HtmlGuard, TheNestingNeverFallsBelowWhatTheParserHoldsOpen) {
  const GuardCase cases[] = {
      {"closed divs", Repeated("<div>x</div>", 500), 1, 1},
      {"open divs", Repeated("<div>", 500), 500, 500},
      {"items without end tags", "<ul>" + Repeated("<li>item", 500) + "</ul>", 1, 2},
      {"paragraphs without end tags", Repeated("<p>text", 500), 1, 1},
      {"cells and rows without end tags", "<table>" + Repeated("<tr><td>a<td>b<th>c", 300) + "</table>", 2, 3},
      {"definitions", "<dl>" + Repeated("<dt>term<dd>text", 300) + "</dl>", 1, 2},
      {"void elements", Repeated("<br><img src=x><hr>", 500), 0, 0},
      // What the parser reads as text or as an attribute ends nothing.
      {"end tags in comments", Repeated("<div><!--</div>-->", 200), 200, 400},
      {"end tags in values", Repeated("<div title=\"</div>\">", 200), 200, 400},
      {"end tags in unquoted values", Repeated("<div title=</div>>", 200), 200, 400},
      {"end tags in CDATA", "<svg>" + Repeated("<g><![CDATA[></g>]]>", 200), 200, 1000},
      {"an end tag past a table", Repeated("<div><table></div>", 200), 400, 400},
      {"an end tag past a paragraph", Repeated("<b><p></b>", 200), 200, 400},
      {"a script whose quote is never closed", "<script><a title='</script>" + Repeated("<div>", 200), 200, 400},
      {"items kept open by definitions", Repeated("<dd><li>", 200), 400, 400},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HtmlShape shape = ScanHtml(c.html);
    EXPECT_GE(shape.nesting, c.atLeast);
    EXPECT_LE(shape.nesting, c.atMost);
  }
}

TEST(HtmlGuard, CountsTheAttributesOfTheWidestTag) {
  EXPECT_EQ(ScanHtml("<p a b=1 c='x y' d=\"z\">t</p><img src=x alt=y>").widestTag, 4u);
  EXPECT_EQ(ScanHtml("<p " + Repeated("a ", 65) + ">").widestTag, 65u);
  EXPECT_FALSE(IsTameHtml(ScanHtml("<p " + Repeated("a ", 65) + ">")));
  EXPECT_TRUE(IsTameHtml(ScanHtml("<p " + Repeated("a ", 64) + ">")));
}

TEST(HtmlGuard, TheTextWithoutTagsMakesNoTagOfItsOwn) {
  EXPECT_EQ(HtmlWithoutTags("<p>one <b>two</b></p><!-- note -->three"), "one twothree");
  // "<" and "div>" on either side of a tag would meet once it is gone.
  EXPECT_EQ(HtmlWithoutTags("<<b>div>a < b"), "&lt;div>a &lt; b");
  EXPECT_EQ(ScanHtml(HtmlWithoutTags(Repeated("<<i>div>", 200))).nesting, 0u);
}

}  // namespace
}  // namespace selfdoc::authoring
