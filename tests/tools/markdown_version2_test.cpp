// Markdown laid out for version 2: every heading level a table-of-contents
// entry at its level, links kept as links, nothing cut; and the choice of
// that layout only where the classic one loses what version 2 keeps.

#include <gtest/gtest.h>

#include <string>

#include "selfdoc/compile/compiler.h"
#include "selfdoc/markdown/markdown_reader.h"
#include "selfdoc/readback/decompiler.h"

namespace selfdoc::authoring {
namespace {

constexpr std::string_view kOutline =
    "# T\n\ntext [see B](#b) and [the site](https://example.org/x).\n\n## A\n\na\n\n### A1\n\na1\n\n"
    "### A2\n\n- an item [B again](#b)\n\n## B\n\nb [nowhere](#none)\n";

Manuscript Laid(std::string_view text, int version, std::vector<Diagnostic>* warnings = nullptr) {
  MarkdownResult read = ReadMarkdown(text, "test.md", version);
  EXPECT_TRUE(read.manuscript) << read.error.reason;
  if (warnings != nullptr) *warnings = read.warnings;
  return read.manuscript ? std::move(*read.manuscript) : Manuscript();
}

std::vector<std::pair<std::string, int>> Entries(const Manuscript& m) {
  std::vector<std::pair<std::string, int>> entries;
  for (const SectionStart& s : m.sections) entries.emplace_back(s.menuEntry.value_or(""), s.level);
  return entries;
}

TEST(MarkdownVersion2, EveryHeadingIsAnEntryAtItsLevel) {
  using Entry = std::pair<std::string, int>;
  // The text under the title, before the first section, is a section named after it.
  EXPECT_EQ(Entries(Laid(kOutline, 2)), (std::vector<Entry>{{"T", 1}, {"A", 1}, {"A1", 2}, {"A2", 2}, {"B", 1}}));
  // The classic layout keeps its two levels below the title, all at level 1.
  EXPECT_EQ(Entries(Laid(kOutline, 1)), (std::vector<Entry>{{"T", 1}, {"A", 1}, {"B", 1}}));
  // A level the text skips is one below the entry before it.
  EXPECT_EQ(Entries(Laid("# T\n\n## A\n\na\n\n#### Deep\n\nd\n\n### Less\n\nl\n", 2)),
            (std::vector<Entry>{{"A", 1}, {"Deep", 2}, {"Less", 2}}));
}

TEST(MarkdownVersion2, LinksShowTheirOwnTextAndLeadToTheirTarget) {
  std::vector<Diagnostic> warnings;
  const Manuscript m = Laid(kOutline, 2, &warnings);
  const auto line = std::find_if(m.lines.begin(), m.lines.end(), [](const TextLine& l) { return !l.links.empty(); });
  ASSERT_NE(line, m.lines.end());
  EXPECT_EQ(line->bytes, "text see B and the site.");
  ASSERT_EQ(line->links.size(), 2u);
  EXPECT_EQ(line->links[0].firstColumn, 6);
  EXPECT_EQ(line->links[0].lastColumn, 10);
  EXPECT_EQ(line->links[0].section, 5);
  EXPECT_EQ(line->links[1].firstColumn, 16);
  EXPECT_EQ(line->links[1].lastColumn, 23);
  EXPECT_EQ(line->links[1].section, 0);
  EXPECT_EQ(line->links[1].address, "https://example.org/x");
  // In a list, the link moves with the item's marker.
  const auto item = std::find_if(m.lines.begin(), m.lines.end(), [](const TextLine& l) { return l.bytes.ends_with("B again"); });
  ASSERT_NE(item, m.lines.end());
  ASSERT_EQ(item->links.size(), 1u);
  EXPECT_EQ(item->links[0].firstColumn, static_cast<int>(item->bytes.size()) - 6);
  EXPECT_EQ(item->links[0].lastColumn, static_cast<int>(item->bytes.size()));
  EXPECT_EQ(item->links[0].section, 5);
  // A link to no heading stays text, as it is warned of.
  const auto nowhere = std::find_if(m.lines.begin(), m.lines.end(), [](const TextLine& l) { return l.bytes == "b nowhere"; });
  ASSERT_NE(nowhere, m.lines.end());
  EXPECT_TRUE(nowhere->links.empty());
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                          [](const Diagnostic& w) { return w.reason.find("\"#none\" leads to no heading") != std::string::npos; }));
}

TEST(MarkdownVersion2, TheClassicLayoutShowsLinksAsText) {
  const Manuscript m = Laid(kOutline, 1);
  for (const TextLine& line : m.lines) EXPECT_TRUE(line.links.empty()) << line.bytes;
  EXPECT_TRUE(std::any_of(m.lines.begin(), m.lines.end(), [](const TextLine& l) {
    return l.bytes.find("(https://example.org/x)") != std::string::npos;
  }));
}

TEST(MarkdownVersion2, NothingIsCutAndNoLongLineIsBroken) {
  const std::string title = "Git - fast, scalable, distributed revision control system";
  const std::string entry = "Security notice: decompression of untrusted input";
  const std::string code(400, 'c');
  const Manuscript m = Laid("# " + title + "\n\n## " + entry + "\n\n```\n" + code + "\n```\n\n## B\n\nb\n", 2);
  EXPECT_EQ(m.settings.title.bytes, title);
  ASSERT_EQ(m.settings.bannerLines.size(), 1u);
  EXPECT_EQ(m.settings.bannerLines[0].bytes, title);
  ASSERT_FALSE(m.sections.empty());
  EXPECT_EQ(m.sections[0].menuEntry, entry);
  EXPECT_TRUE(std::any_of(m.lines.begin(), m.lines.end(), [&](const TextLine& l) { return l.bytes.find(code) != std::string::npos; }));
}

// A table's cells keep no links: a link there shows its address, as in
// version 1, so that the address is not lost.
TEST(MarkdownVersion2, ALinkInATableCellShowsItsAddress) {
  const Manuscript m = Laid("| a | b |\n|---|---|\n| [site](https://example.org/t) | x |\n", 2);
  EXPECT_TRUE(std::any_of(m.lines.begin(), m.lines.end(), [](const TextLine& l) {
    return l.bytes.find("site (https://example.org/t)") != std::string::npos;
  }));
  for (const TextLine& line : m.lines) EXPECT_TRUE(line.links.empty()) << line.bytes;
}

TEST(MarkdownVersion2, AFrontMatterTitleIsKeptWhole) {
  const std::string title = "A title written for a web page, longer than thirty";
  EXPECT_EQ(Laid("---\ntitle: " + title + "\n---\n# H\n\nh\n", 2).settings.title.bytes, title);
  EXPECT_EQ(Laid("---\ntitle: " + title + "\n---\n# H\n\nh\n", 1).settings.title.bytes, "A title written for a web");
}

TEST(MarkdownVersion2, AddressesKeepWhatTheMarkupCannotAsPercentCodes) {
  const Manuscript m = Laid("[a](<https://x.org/a b}c>)\n", 2);
  ASSERT_EQ(m.lines.size(), 1u);
  ASSERT_EQ(m.lines[0].links.size(), 1u);
  EXPECT_EQ(m.lines[0].links[0].address, "https://x.org/a%20b%7Dc");
}

}  // namespace
}  // namespace selfdoc::authoring
