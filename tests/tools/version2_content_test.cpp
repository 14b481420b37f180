// What a version-2 document holds, as the tool fills it in from a
// manuscript: settings, strings of any length, entries with their levels,
// the lines as written and the links with their columns.

#include <gtest/gtest.h>

#include <string>

#include "selfdoc/compile/compiler.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "selfdoc/markdown/markdown_reader.h"

namespace selfdoc::authoring {
namespace {

// Fills a DocumentContent from a manuscript in memory and checks its fields directly, with no
// payload bytes in between. ContentOf runs ReadManuscript, then CompileForFormat with version 2
// asked for; if either step fails it records the failure and returns an empty content, so the
// calling test goes on without touching a missing value. Refusals are tested without it, because
// they come from two places: wrong markup is refused by the reader, while levels and links in a
// classic document pass the reader and are refused in compiling.
DocumentContent ContentOf(const std::string& text) {
  ReadResult read = ReadManuscript(text, "book.txt");
  EXPECT_TRUE(read.manuscript) << read.error.reason;
  if (!read.manuscript) return {};
  CompileResult compiled = CompileForFormat(*read.manuscript, FormatChoice::kVersion2);
  EXPECT_TRUE(compiled.content) << compiled.error.reason;
  return compiled.content ? std::move(*compiled.content) : DocumentContent();
}

TEST(Version2Content, HoldsTheManuscriptAsWritten) {
  const std::string title(70, 'T');
  const std::string entry = "An entry much longer than the forty characters of the classic menu";
  // Several values go past the classic menu's sizes or use a setting that changes how text is
  // stored, so a value cut short or a packed line would show below.
  const DocumentContent c = ContentOf("@title " + title + "\n@colour-scheme 3\n@left-margin 2\n@output marked 40\n"
                                      "@banner One\n@banner Two\n@banner Three\n@banner Four\n@info " + std::string(90, 'I') +
                                      "\n@page-break ¬\n@packed yes\n@body\nbefore\n@section " + entry +
                                      "\n{1}one{/1}\ttab\n@section:2 Sub\nsub\n@section:3 Deeper\ndeep\n@section Top\ntop\n"
                                      "@menu-picture\n@picture-chars ░x80\n");
  EXPECT_EQ(c.title, title);
  EXPECT_EQ(c.colourScheme, 3);
  EXPECT_EQ(c.leftMargin, 2);
  // "@output marked 40" fills two fields: the permission is stored as 3 and the number as the
  // limit of marked lines.
  EXPECT_EQ(c.storedOutputPermission, 3);
  EXPECT_EQ(c.maxMarkedLines, 40u);
  // The page-break character is held as its code page 437 byte, and ¬ is 0xAA there.
  EXPECT_EQ(c.hiddenChar, 0xAA);
  EXPECT_EQ(c.bannerLines, (std::vector<std::string>{"One", "Two", "Three", "Four"}));
  EXPECT_EQ(c.infoLines, std::vector<std::string>{std::string(90, 'I')});
  ASSERT_EQ(c.menuEntries.size(), 4u);
  EXPECT_EQ(c.menuEntries[0].text, entry);
  // A plain @section has level 1, so "Top" returns to level 1 straight from level 3.
  const int levels[] = {1, 2, 3, 1};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(c.menuEntries[i].level, levels[i]) << i;
  EXPECT_EQ(c.sectionStarts, (std::vector<int>{2, 3, 4, 5}));
  // Never packed: the lines' own bytes, emphasis and tabs as stored.
  ASSERT_EQ(c.lines.size(), 5u);
  EXPECT_EQ(c.lines.bytes(), "before\r\x06one\x05\ttab\rsub\rdeep\rtop\r");
  EXPECT_TRUE(c.menuPicture);
  EXPECT_EQ(c.menuPictureLines.size(), 1u);
  EXPECT_TRUE(c.links.empty());
}

TEST(Version2Content, LinksSpanTheColumnsTheirTextTakesOnScreen) {
  const DocumentContent c = ContentOf(
      "@body\n@section A\n{link 2}B{/link} and {1}{link https://example.org/a?b=1}the site{/link}{/1}.\n"
      "\t{link 1}after a tab{/link}\n@section B\nb\n");
  ASSERT_EQ(c.links.size(), 3u);
  EXPECT_EQ(c.links[0].line, 1);
  EXPECT_EQ(c.links[0].firstColumn, 1);
  // Both columns are included in the link, so the one-letter link "B" begins and ends at 1.
  EXPECT_EQ(c.links[0].lastColumn, 1);
  // The target is a section that comes later in the manuscript, so a link may point forward.
  EXPECT_EQ(c.links[0].section, 2);
  // "B and " is six columns; the emphasis byte takes none.
  EXPECT_EQ(c.links[1].firstColumn, 7);
  // "the site" is eight characters, 7 to 14.
  EXPECT_EQ(c.links[1].lastColumn, 14);
  // A link to an address has section 0, which no real section uses, as they count from 1.
  EXPECT_EQ(c.links[1].section, 0);
  EXPECT_EQ(c.links[1].address, "https://example.org/a?b=1");
  // A tab takes eight columns.
  EXPECT_EQ(c.links[2].line, 2);
  EXPECT_EQ(c.links[2].firstColumn, 9);
  // "after a tab" is 11 characters, so the link runs from 9 to 19.
  EXPECT_EQ(c.links[2].lastColumn, 19);
  // The link markup leaves no trace in the stored line; only the entry in links knows where it
  // was. The lines are indexed from 0 here, while a link's line counts from 1.
  EXPECT_EQ(c.lines[0], "B and \x06the site\x05.");
}

// Each column points at the piece to mend. A link left open is reported just past the end of the
// line, so the 11 characters of "a {link 1}b" give 12. A nested link is reported at the second
// opening, an empty one at its {/link}, and a wrong level at the digit after the nine characters
// of "@section:".
TEST(Version2Content, WrongLinkAndLevelMarkupIsRefusedAtItsColumn) {
  const struct {
    std::string line;
    std::string reason;
    int column;
  } cases[] = {
      {"a {link 1}b\n", "{link ...} without its {/link} in the line", 12},
      {"a {/link}\n", "{/link} without a {link ...} before it", 3},
      {"{link 1}a {link 2}b{/link}{/link}\n", "a link cannot stand inside another: close the first with {/link}", 11},
      {"a {link 1}{/link}\n", "the link shows no text: write it between {link ...} and {/link}", 11},
      {"{link 0}a{/link}\n", "the section of {link 0} is a number from 1", 1},
      {"{link }a{/link}\n", "{link} names no section or address", 1},
      {"@section:7 Seven\n", "the level of @section:N must be a number from 1 to 6, not \"7\"", 10},
      {"@section:0 Zero\n", "the level of @section:N must be a number from 1 to 6, not \"0\"", 10},
      {"@section:2\n", "@section:2 needs its menu entry: a level belongs to an entry", 1},
  };
  for (const auto& c : cases) {
    const ReadResult read = ReadManuscript("@body\n" + c.line, "book.txt");
    ASSERT_FALSE(read.manuscript) << c.line;
    EXPECT_EQ(read.error.line, 2) << c.line;
    EXPECT_EQ(read.error.reason, c.reason) << c.line;
    EXPECT_EQ(read.error.column, c.column) << c.line;
  }
  // The title gets a message of its own, as link markup is refused there even when it is well
  // formed.
  const ReadResult inTitle = ReadManuscript("@title {link 1}T{/link}\n", "book.txt");
  ASSERT_FALSE(inTitle.manuscript);
  EXPECT_EQ(inTitle.error.reason, "link markup {link 1} works only in text lines");
}

TEST(Version2Content, TheClassicFormatRefusesLevelsAndLinks) {
  // One text has a level and no link, the other a link and no level, so each must be refused by
  // itself. Both are read without error first, which shows that the refusal depends on the format
  // asked for.
  for (const std::string& text : {std::string("@body\n@section A\na\n@section:2 B\nb\n"), std::string("@body\n{link https://x.org}x{/link}\n")}) {
    const ReadResult read = ReadManuscript(text, "book.txt");
    ASSERT_TRUE(read.manuscript);
    const CompileResult classic = CompileForFormat(*read.manuscript, FormatChoice::kClassic);
    ASSERT_FALSE(classic.ok());
    EXPECT_NE(classic.error.reason.find("needs payload version 2"), std::string::npos) << classic.error.reason;
  }
}

}  // namespace
}  // namespace selfdoc::authoring
