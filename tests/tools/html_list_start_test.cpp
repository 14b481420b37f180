// Raw HTML's numbered lists from their start, however large it is written,
// and links within the page, which show their text and no address.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selfdoc/markdown/markdown_reader.h"

namespace selfdoc::authoring {
namespace {

// Reduces a manuscript to the bytes of its text lines, so that the tests can compare what
// ReadMarkdown makes of raw HTML with the lines a reader would see. The list tests look at the
// numbers or bullets written before the items and at the warnings; the link test looks at which
// addresses are shown.
std::vector<std::string> Texts(const Manuscript& m) {
  std::vector<std::string> texts;
  for (const TextLine& line : m.lines) texts.push_back(line.bytes);
  return texts;
}

struct StartCase {
  const char* start;
  std::vector<std::string> lines;
  const char* warning;  // "" when none
};

// The digits at the front decide: 0007 gives 7, 5th gives 5, and x, which has none, gives 1. The
// limit holds the start alone, so after 999999999 the second item still counts on to 1000000000.
TEST(HtmlListStart, AnOrderedListCountsFromItsStartHeldToNineDigits) {
  const char* clamped = "is more than 999999999, the most a list starts from: it starts there";
  const StartCase cases[] = {
      {"3", {"3. one", "4. two"}, ""},
      {"0007", {"7. one", "8. two"}, ""},
      {"5th", {"5. one", "6. two"}, ""},
      {"x", {"1. one", "2. two"}, ""},
      {"999999999", {"999999999. one", "1000000000. two"}, ""},
      {"2147483647", {"999999999. one", "1000000000. two"}, clamped},
      {"99999999999", {"999999999. one", "1000000000. two"}, clamped},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.start);
    const std::string html = std::string("<ol start=\"") + c.start + "\">\n<li>one</li>\n<li>two</li>\n</ol>\n";
    const MarkdownResult read = ReadMarkdown(html, "list.md");
    ASSERT_TRUE(read.manuscript) << read.error.reason;
    EXPECT_EQ(Texts(*read.manuscript), c.lines);
    if (*c.warning == '\0') {
      EXPECT_TRUE(read.warnings.empty());
    } else {
      ASSERT_EQ(read.warnings.size(), 1u);
      EXPECT_EQ(read.warnings[0].line, 1);
      EXPECT_NE(read.warnings[0].reason.find(c.warning), std::string::npos) << read.warnings[0].reason;
    }
  }
}

TEST(HtmlListStart, ABulletListTakesNoStart) {
  // An ordered list with this start would be warned about; here the attribute has no effect and
  // gives no warning.
  const MarkdownResult read = ReadMarkdown("<ul start=\"99999999999\">\n<li>one</li>\n</ul>\n", "list.md");
  ASSERT_TRUE(read.manuscript);
  // The hex escape ends at the space, so the line is the byte 7, a space and the word.
  EXPECT_EQ(Texts(*read.manuscript), (std::vector<std::string>{"\x07 one"}));
  EXPECT_TRUE(read.warnings.empty());
}

TEST(HtmlInPageLink, ShowsItsTextAndNoAddressWhereAnOuterLinkShowsItsOwn) {
  const MarkdownResult read =
      ReadMarkdown("<p>See <a href=\"#setup\">the setup</a> and <a href=\"https://example.org\">the site</a>.</p>\n", "links.md");
  ASSERT_TRUE(read.manuscript);
  EXPECT_EQ(Texts(*read.manuscript), (std::vector<std::string>{"See the setup and the site (https://example.org)."}));
}

}  // namespace
}  // namespace selfdoc::authoring
