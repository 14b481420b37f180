// Front matter of hostile shapes: nesting far past what any setting takes is
// refused at its line, aliases cannot multiply the texts without bound, and
// anchors by the hundred thousand are read; the aliases a manuscript uses
// still give their texts.

#include <gtest/gtest.h>

#include <string>

#include "repeated_text.h"
#include "selfdoc/markdown/front_matter.h"

namespace selfdoc::authoring {
namespace {

using testing::Repeated;

std::string Fenced(const std::string& yaml) { return "---\n" + yaml + "\n---\ntext\n"; }

struct Refused {
  const char* name;
  std::string text;
  int line;
  const char* reason;
};

TEST(FrontMatterLimits, HostileShapesAreRefusedAtTheirLine) {
  const char* deep = "the front matter nests deeper than 16 levels, which no setting needs";
  const Refused cases[] = {
      {"nested flow mappings", Fenced("k: " + Repeated("{a: ", 100000)), 2, deep},
      {"nested flow sequences", Fenced("k: " + Repeated("[", 100000)), 2, deep},
      {"nested block sequences", Fenced("k:\n  " + Repeated("- ", 100000) + "x"), 3, deep},
      // The mapping of the settings is the first level.
      {"seventeen levels", Fenced("title: x\nk: " + Repeated("[", 16) + "a" + Repeated("]", 16)), 3, deep},
      {"aliases that repeat a list of lists",
       Fenced("a: &a [" + Repeated("x, ", 300) + "x]\nb: &b [" + Repeated("*a, ", 300) + "*a]\ninfo: [" + Repeated("*b, ", 300) + "*b]"), 3,
       "the front matter holds more than 65536 texts through aliases"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const FrontMatterResult read = ReadFrontMatter(c.text);
    ASSERT_FALSE(read.frontMatter);
    EXPECT_EQ(read.error.line, c.line);
    EXPECT_EQ(read.error.reason, c.reason);
  }
}

TEST(FrontMatterLimits, SixteenLevelsAndManyAnchorsAreRead) {
  std::string anchors = "k:\n";
  // These are 100000 texts, more than the 65536 allowed through aliases, but no alias uses the
  // anchors, so that limit does not apply.
  for (int k = 0; k < 100000; ++k) anchors += "  - &a" + std::to_string(k) + " x\n";
  // The mapping of the settings and 15 brackets make 16 levels, the most that is read.
  for (const std::string& yaml : {"title: x\nk: " + Repeated("[", 15) + "a" + Repeated("]", 15), anchors}) {
    const FrontMatterResult read = ReadFrontMatter(Fenced(yaml));
    ASSERT_TRUE(read.frontMatter) << read.error.reason;
    // An unknown key gives one warning, however much its value holds.
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_NE(read.warnings[0].reason.find("key k is not selfdoc's"), std::string::npos);
  }
}

TEST(FrontMatterLimits, AliasesGiveTheTextsOfTheirAnchors) {
  const FrontMatterResult read = ReadFrontMatter(Fenced("title: &t The guide\nbanner: *t\nlines: &l [one, two]\ninfo: *l"));
  ASSERT_TRUE(read.frontMatter) << read.error.reason;
  const Settings& s = read.frontMatter->settings;
  EXPECT_EQ(s.title.bytes, "The guide");
  // A single text given to a setting that holds lines becomes a list of one.
  ASSERT_EQ(s.bannerLines.size(), 1u);
  EXPECT_EQ(s.bannerLines[0].bytes, "The guide");
  ASSERT_EQ(s.infoLines.size(), 2u);
  EXPECT_EQ(s.infoLines[1].bytes, "two");
}

// The value makes three levels with the mapping, well within 16, so it is the kind of value that
// is refused and not its depth.
TEST(FrontMatterLimits, ASettingGivenAListOfListsIsRefused) {
  const FrontMatterResult read = ReadFrontMatter(Fenced("info: [[a]]"));
  ASSERT_FALSE(read.frontMatter);
  EXPECT_EQ(read.error.line, 2);
  EXPECT_EQ(read.error.reason, "the front-matter key \"info\" takes a text (or a list of texts)");
}

}  // namespace
}  // namespace selfdoc::authoring
