// Documents past the classic format's walls build as version 2, show every
// heading in the table of contents at its level, and come back from dump as
// a manuscript that builds the same payload.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "selfdoc/compile/payload_bytes.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "selfdoc/manuscript_source.h"
#include "selfdoc/readback/checker.h"
#include "selfdoc/readback/decompiler.h"
#include "tools/authoring_fixture.h"
#include "tools/large_markdown.h"

namespace selfdoc::authoring {
namespace {

// Compiles large Markdown texts and compares their headings, as found by a simple scan of the
// source, with the table of contents in the compiled content and in the document loaded from it.
// Built gives the compiled result, EntriesOf the expected entries, and ExpectRoundTrip takes the
// document through dump and a second compile to the same payload. Heading is the common form for
// both sides of the comparison, with text and level.
struct Heading {
  std::string text;
  int level = 1;
  bool operator==(const Heading&) const = default;
};

// The headings below the title, "## " at level 1 and "### " at level 2.
std::vector<Heading> HeadingsOf(const std::string& markdown) {
  std::vector<Heading> headings;
  std::istringstream in(markdown);
  for (std::string line; std::getline(in, line);) {
    // A line matches one of the two tests at most, since "### " has a # where "## " has its space.
    if (line.starts_with("## ")) headings.push_back({line.substr(3), 1});
    if (line.starts_with("### ")) headings.push_back({line.substr(4), 2});
  }
  return headings;
}

std::optional<CompileResult> Built(const std::string& text, const std::string& name, std::string& messages) {
  std::ostringstream err;
  // The span only points into text and is used up within this call. The ending of name decides how
  // the text is read, so callers pass one such as tool.md.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  auto compiled = CompileSource({name, SourceForm::kByName}, bytes, err);
  // Taken whether or not the compile succeeded, so that a failed assertion can show why.
  messages = err.str();
  return compiled;
}

// The entries of the table of contents: the headings, after the title's
// where text stands between it and the first "## " (a section of its own).
std::vector<Heading> EntriesOf(const std::string& markdown) {
  // ManyHeadings(75) has an introduction below its title, so 76 entries are expected, with the
  // title first. History goes from its title straight to "## Release 1", so its title gives no
  // entry.
  std::vector<Heading> entries = HeadingsOf(markdown);
  std::istringstream in(markdown);
  std::string title;
  for (std::string line; std::getline(in, line) && !line.starts_with("## ");) {
    if (line.starts_with("# ")) {
      title = line.substr(2);
    } else if (!title.empty() && !line.empty()) {
      entries.insert(entries.begin(), {title, 1});
      break;
    }
  }
  return entries;
}

// dump of the document, built again: the same payload.
void ExpectRoundTrip(const CompileResult& compiled) {
  // A failed ASSERT leaves this function only; the test that called it goes on.
  const LoadResult loaded = LoadCompiled(compiled);
  ASSERT_TRUE(loaded.document) << loaded.error;
  const DecompileResult dumped = Decompile(*loaded.document);
  ASSERT_TRUE(dumped.manuscript) << dumped.error;
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(dumped.notes.empty()) << dumped.notes.front();
  ReadResult read = ReadManuscript(*dumped.manuscript, "dumped.txt");
  ASSERT_TRUE(read.manuscript) << read.error.line << ": " << read.error.reason;
  // kAuto leaves the version open, so the dumped text must lead to the same choice by itself.
  const CompileResult again = CompileForFormat(*read.manuscript, FormatChoice::kAuto);
  ASSERT_TRUE(again.ok()) << again.error.line << ": " << again.error.reason;
  EXPECT_EQ(again.formatVersion, compiled.formatVersion);
  // Compared inside EXPECT_TRUE, a mismatch does not print the two payloads, which can be very
  // large.
  EXPECT_TRUE(PayloadBytes(again) == PayloadBytes(compiled));
}

// The name becomes both the manuscript's file name and the name of the test, so it may hold only
// letters, digits and underscores. The reason needs to be only the beginning of the message.
struct Large {
  const char* name;
  std::string markdown;
  std::string reason;  // the first reason version 2 is written
};

class LargeMarkdown : public ::testing::TestWithParam<Large> {};

TEST_P(LargeMarkdown, BuildsAsVersion2WithEveryHeadingAndRoundTrips) {
  const Large& large = GetParam();
  std::string messages;
  const auto compiled = Built(large.markdown, std::string(large.name) + ".md", messages);
  ASSERT_TRUE(compiled) << messages;
  EXPECT_EQ(compiled->formatVersion, 2);
  ASSERT_FALSE(compiled->versionReasons.empty());
  // Finds the reason at the start or not at all; whatever the message adds after it is left open.
  EXPECT_EQ(compiled->versionReasons.front().rfind(large.reason, 0), 0u) << compiled->versionReasons.front();
  const std::vector<Heading> expected = EntriesOf(large.markdown);
  ASSERT_TRUE(compiled->content);
  std::vector<Heading> entries;
  for (const ContentMenuEntry& entry : compiled->content->menuEntries) entries.push_back({entry.text, entry.level});
  // Only the counts are printed on failure; the loop below names the first entries that differ in
  // the loaded document.
  EXPECT_TRUE(entries == expected) << entries.size() << " entries for " << expected.size() << " headings";
  const LoadResult loaded = LoadCompiled(*compiled);
  ASSERT_TRUE(loaded.document) << loaded.error;
  const Document& d = *loaded.document;
  EXPECT_EQ(d.formatVersion(), 2);
  ASSERT_EQ(d.menuEntryCount(), static_cast<int>(expected.size()));
  for (int i = 1; i <= d.menuEntryCount(); ++i) {
    // The document numbers its menu entries from 1, the vector from 0, hence the - 1.
    EXPECT_EQ(d.menuEntry(i), expected[static_cast<std::size_t>(i) - 1].text) << i;
    EXPECT_EQ(d.menuEntryLevel(i), expected[static_cast<std::size_t>(i) - 1].level) << i;
  }
  EXPECT_TRUE(CheckDocument(d).empty()) << CheckDocument(d).front();
  ExpectRoundTrip(*compiled);
}

// The tests run as Walls/LargeMarkdown, a suite name apart from the plain LargeMarkdown tests
// below, which therefore need no fixture.
INSTANTIATE_TEST_SUITE_P(
    Walls, LargeMarkdown,
    ::testing::Values(Large{"History20000", testing::History(20000), "headings past the menu's 56 entries"},
                      Large{"Readme75Headings", testing::ManyHeadings(75), "headings past the menu's 56 entries"},
                      Large{"LinkAddress400", testing::LongLinkAddress(400), "a line of 402 characters on line 5"},
                      Large{"Changelog1MB", testing::Changelog(1'000'000), "headings past the menu's 56 entries"},
                      Large{"TooLargeEvenPacked", testing::IncompressibleProse(1200),
                            "the text does not fit in the two volumes of 64512 bytes, even packed"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LargeMarkdown, TheFixturesAreWhatTheyClaim) {
  const std::string history = testing::History(20000);
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 20000);
  EXPECT_EQ(HeadingsOf(testing::ManyHeadings(75)).size(), 75u);
  EXPECT_GE(testing::Changelog(1'000'000).size(), 1'000'000u);
  // The fixed start of the address has 29 characters, so 371 letters fill it up to 400.
  EXPECT_NE(testing::LongLinkAddress(400).find("(https://example.org/releases/" + std::string(371, 'a') + ")"), std::string::npos);
}

// The address stays whole in its link; the line shows the link's text.
TEST(LargeMarkdown, TheLongAddressIsALinkNotALine) {
  std::string messages;
  const auto compiled = Built(testing::LongLinkAddress(400), "tool.md", messages);
  ASSERT_TRUE(compiled && compiled->content) << messages;
  const auto& links = compiled->content->links;
  // The two links are the mirror's address and the one to #use. No text stands between the title
  // and "## Install", so Install is section 1 and Use, where the second link leads, is section 2.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].address.size(), 400u);
  EXPECT_EQ(links[1].section, 2);
  // A link's line counts from 1, so it is lowered by one to index the lines.
  EXPECT_EQ(compiled->content->lines[static_cast<std::size_t>(links[0].line) - 1], "Get it from the mirror or read the use.");
}

TEST(RoundTrip, EitherVersionComesBackAsTheSamePayload) {
  // Link numbers count the sections in order: A is 1, A1 is 2, B1 is 3 and Z is 4, so {link 3}
  // leads to B1 and {link 1} back to A. With the web address that makes the three links expected
  // below.
  const std::string version2 = "@title " + std::string(50, 'T') + "\n@body\nintro\n@section A\nsee {link 3}B1{/link}, "
                               "{2}{link https://example.org/x}there{/link}{/2}\n@section:2 A1\n" + std::string(300, 'w') +
                               "\n@section:2 B1\n\t{link 1}back{/link}\n@section Z\nz\n";
  const struct {
    std::string text;
    int version;
    std::size_t links;
  } cases[] = {
      {testing::EveryFeatureManuscript(false), 1, 0},
      {testing::EveryFeatureManuscript(true), 1, 0},
      {version2, 2, 3},
  };
  for (const auto& c : cases) {
    ReadResult read = ReadManuscript(c.text, "book.txt");
    ASSERT_TRUE(read.manuscript) << read.error.reason;
    // The version is not asked for, so the one expected in each case must follow from the text.
    const CompileResult compiled = CompileForFormat(*read.manuscript, FormatChoice::kAuto);
    ASSERT_TRUE(compiled.ok()) << compiled.error.reason;
    EXPECT_EQ(compiled.formatVersion, c.version);
    const LoadResult loaded = LoadCompiled(compiled);
    ASSERT_TRUE(loaded.document) << loaded.error;
    EXPECT_TRUE(CheckDocument(*loaded.document).empty()) << CheckDocument(*loaded.document).front();
    EXPECT_EQ(loaded.document->links().size(), c.links);
    ExpectRoundTrip(compiled);
  }
}

}  // namespace
}  // namespace selfdoc::authoring
