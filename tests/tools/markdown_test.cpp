// Markdown manuscripts: the layout of every construct against a golden
// manuscript, the project's own Markdown files, and the edge cases of
// headings, tables, code, characters and size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "selfdoc/commands.h"
#include "selfdoc/compile/compiler.h"
#include "selfdoc/markdown/markdown_layout.h"
#include "selfdoc/markdown/markdown_reader.h"
#include "selfdoc/markdown/title_text.h"
#include "selfdoc/markdown/transliteration.h"
#include "selfdoc/readback/decompiler.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"
#include "tools/largest_prose.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

std::string SourcePath(const std::string& relative) { return (fs::path(SELFDOC_SOURCE_ROOT) / relative).string(); }

// Read as binary, so that a golden file is compared byte for byte. A file that cannot be opened
// gives an empty string, and shows up as a failed comparison rather than as an error here.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using MarkdownBuilt = testing::Built;

// Reads and compiles Markdown; the reader's warnings before the compiler's.
MarkdownBuilt BuildMarkdown(const std::string& text, const std::string& fileName = "test.md") {
  // A refusal by the reader ends here, with no document and the error as "FILE:LINE: reason"; the
  // refusal tests compare the beginning of that text. A refusal by the compiler comes back through
  // CompileAndLoad instead.
  MarkdownResult read = ReadMarkdown(text, fileName);
  if (!read.manuscript) {
    MarkdownBuilt built;
    built.error = FormatDiagnostic(fileName, read.error);
    return built;
  }
  MarkdownBuilt built = testing::CompileAndLoad(*read.manuscript, fileName, Packing::kWhenNeeded);
  built.warnings.insert(built.warnings.begin(), read.warnings.begin(), read.warnings.end());
  return built;
}

std::vector<std::string> Lines(const Document& d) {
  std::vector<std::string> lines;
  for (int n = 1; n <= d.lineCount(); ++n) lines.push_back(StoredLineText(d, n).value_or("(picture)"));
  return lines;
}

// Menu entries count from 1 too, and come in menu order, so a comparison with a list of headings
// also checks their order.
std::vector<std::string> Entries(const Document& d) {
  std::vector<std::string> entries;
  for (int i = 1; i <= d.menuEntryCount(); ++i) entries.emplace_back(d.menuEntry(i));
  return entries;
}

bool HasWarning(const MarkdownBuilt& built, int line, const std::string& fragment) {
  for (const Diagnostic& w : built.warnings) {
    if (w.line == line && w.reason.find(fragment) != std::string::npos) return true;
  }
  return false;
}

// Runs the whole command rather than the reader alone, and compares all of its error output, so
// that one warning too many fails as surely as one missing.
TEST(MarkdownGolden, EveryConstructConvertsToTheGoldenManuscript) {
  const std::string fixture = SourcePath("tests/tools/markdown/every_construct.md");
  std::ostringstream out;
  std::ostringstream err;
  // The classic layout, which transliterates what code page 437 lacks.
  ASSERT_EQ(RunSelfdoc({"convert", "--format", "1", fixture}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), ReadText(SourcePath("tests/tools/markdown/every_construct.manuscript")));
  // What is left out or changed is said at its line, and nothing else is:
  // no emphasis is left open where a wrap split it.
  EXPECT_EQ(err.str(), fixture + ":10: warning: the title is cut to the 30 characters that fit, leaving out 52 of the "
                                 "heading's 71 (the heading keeps them all)\n" +
                           fixture + ":12: warning: the text of line 12 is wider than the 80-column screen (up to 87 columns, "
                                 "the left margin included): the reader scrolls sideways to see its end\n" + fixture +
                           ":67: warning: 5 characters that a text line cannot hold are transliterated: "
                           "“ (U+201C) as \" 1 time, ” (U+201D) as \" 1 time, — (U+2014) as - 1 time, … (U+2026) as ... 1 time, ☃ (U+2603) as ? 1 time\n" +
                           fixture + ":67: warning: 1 character reads \"?\", as neither code page 437 nor a transliteration knows them: "
                           "☃ (U+2603) first at line 67\n");
}

// Each construct against its golden manuscript and its warnings (the
// fixture's folder left out of their file names).
class MarkdownConstructGolden : public ::testing::TestWithParam<const char*> {};

// The parameter names three files in the folder: the .md source, the .manuscript it must give and
// the .warnings it must print, which is an empty file where nothing is to be said.
TEST_P(MarkdownConstructGolden, ConvertsToItsGoldenManuscriptWithItsWarnings) {
  const std::string folder = SourcePath("tests/tools/markdown") + "/";
  const std::string name = GetParam();
  std::ostringstream out;
  std::ostringstream err;
  // Those of characters outside code page 437 show the classic layout's transliteration.
  const bool classic = name == "characters" || name == "transliterated_runs";
  // The options go before the file name, so the layout is added first and the path last.
  std::vector<std::string> args{"convert"};
  if (classic) args.insert(args.end(), {"--format", "1"});
  args.push_back(folder + name + ".md");
  ASSERT_EQ(RunSelfdoc(args, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), ReadText(folder + name + ".manuscript"));
  std::string warnings = err.str();
  // Warnings begin with the path as it was given, which differs from one checkout to the next.
  // Each pass erases one occurrence and searches again from the start, until the bare file names
  // are left as the golden file has them.
  for (std::size_t at = warnings.find(folder); at != std::string::npos; at = warnings.find(folder)) warnings.erase(at, folder.size());
  EXPECT_EQ(warnings, ReadText(folder + name + ".warnings"));
}

// A new construct needs its three files and its name here. If its golden manuscript is of the
// classic layout, the name must also join the condition for it in the test above, or the tool
// chooses the layout itself.
INSTANTIATE_TEST_SUITE_P(Constructs, MarkdownConstructGolden,
                         ::testing::Values("wide_tables", "html_blocks", "characters", "links", "deep_headings", "footnotes",
                                           "foreign_front_matter", "long_code_line", "footnotes_shared",
                                           "transliterated_runs", "alerts", "readable_tables", "title_badges",
                                           "html_title"));

// An address too long for a classic line is broken after a "/", with one
// warning; left to choose, the tool writes version 2, whose lines keep it whole.
TEST(MarkdownGolden, ALongAddressIsBrokenInTheClassicLayoutAndKeptWholeInVersion2) {
  const std::string folder = SourcePath("tests/tools/markdown") + "/";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunSelfdoc({"convert", "--format", "1", folder + "long_addresses.md"}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), ReadText(folder + "long_addresses.manuscript"));
  std::string warnings = err.str();
  for (std::size_t at = warnings.find(folder); at != std::string::npos; at = warnings.find(folder)) warnings.erase(at, folder.size());
  EXPECT_EQ(warnings, ReadText(folder + "long_addresses.warnings"));
  std::ostringstream chosen;
  std::ostringstream chosenErr;
  // The same source without "--format": no layout is forced, and the choice falls to the tool.
  ASSERT_EQ(RunSelfdoc({"convert", folder + "long_addresses.md"}, chosen, chosenErr), 0) << chosenErr.str();
  // Two neighbouring segments in one piece show that no break fell between them; the next check
  // looks for the sign that leads a continued line, "»" in UTF-8, ahead of the later segment.
  EXPECT_NE(chosen.str().find("/segment21/segment22/"), std::string::npos) << chosen.str();
  EXPECT_EQ(chosen.str().find("\xC2\xBB" "segment22"), std::string::npos) << chosen.str();
}

// Takes two ways to a document: straight from Markdown, and through the manuscript text that the
// conversion writes. Equal lines and menu entries show that writing the manuscript out and reading
// it again loses none of them.
TEST(MarkdownGolden, TheConvertedManuscriptBuildsTheSameDocument) {
  const MarkdownBuilt fromMarkdown = BuildMarkdown(ReadText(SourcePath("tests/tools/markdown/every_construct.md")));
  ASSERT_TRUE(fromMarkdown.document) << fromMarkdown.error;
  const testing::Built fromManuscript =
      testing::BuildText(ReadText(SourcePath("tests/tools/markdown/every_construct.manuscript")));
  ASSERT_TRUE(fromManuscript.document) << fromManuscript.error;
  EXPECT_EQ(Lines(*fromManuscript.document), Lines(*fromMarkdown.document));
  EXPECT_EQ(Entries(*fromManuscript.document), Entries(*fromMarkdown.document));
}

// The headings of level 1 and 2 outside the front matter and fenced code,
// as plain text.
std::vector<std::string> TopHeadings(const std::string& markdown, std::vector<std::string_view> marks = {"# ", "## "}) {
  // A plain scan by lines, kept apart from the Markdown reader so that the two can be compared. It
  // knows only what stands in the first column: "---" around the front matter, fences of backticks
  // and the marks asked for.
  std::vector<std::string> headings;
  std::istringstream in(markdown);
  bool fenced = false;
  bool frontMatter = markdown.starts_with("---\n");
  std::string line;
  // The opening line must be consumed first, as the loop would take it for the closing one and end
  // the front matter at once.
  if (frontMatter) std::getline(in, line);  // its opening "---"
  while (std::getline(in, line)) {
    if (frontMatter) {
      frontMatter = line != "---";
      continue;
    }
    // The opening fence sets the flag and is skipped with the code below it, so a shell comment
    // such as "# install" does not count as a heading. The closing fence clears the flag and falls
    // through, matching no mark.
    if (line.starts_with("```")) fenced = !fenced;
    if (fenced) continue;
    for (const std::string_view mark : marks) {
      // The blank belongs to the mark, so "### Deep" matches neither "# " nor "## ", and a line
      // matches at most one of the two.
      if (!line.starts_with(mark)) continue;
      std::string text = line.substr(mark.size());
      // Menu entries hold plain text, so the signs of code and emphasis go: "The `run:` link"
      // becomes "The run: link".
      std::erase(text, '`');
      std::erase(text, '*');
      headings.push_back(text);
    }
  }
  return headings;
}

// Whether a line other than the front matter, the "#" title and blank ones
// comes before the first "##" heading.
bool TextBeforeFirstSection(const std::string& markdown) {
  // Fences need no tracking here: the fence line is itself text and returns true before any code
  // below it is looked at. The "## " test comes ahead of the one for text, as a section heading
  // would otherwise count as text.
  std::istringstream in(markdown);
  bool frontMatter = markdown.starts_with("---\n");
  std::string line;
  if (frontMatter) std::getline(in, line);
  while (std::getline(in, line)) {
    if (frontMatter) {
      frontMatter = line != "---";
      continue;
    }
    if (line.starts_with("## ")) return false;
    if (!line.empty() && !line.starts_with("# ")) return true;
  }
  return false;
}

TEST(MarkdownProjectFiles, BuildWithAMenuEntryForEveryHeading) {
  for (const std::string relative : {"README.md", "docs/manuscript-format.md", "docs/guide.md"}) {
    const std::string text = ReadText(SourcePath(relative));
    const MarkdownBuilt built = BuildMarkdown(text, relative);
    ASSERT_TRUE(built.document) << built.error;
    std::vector<std::string> headings = TopHeadings(text);
    // Two headings at least also make the calls of front() and the erase below valid.
    ASSERT_GE(headings.size(), 2u) << relative;
    // A single "#" heading over "##" ones is the title, the "##" the sections.
    const bool singleTitle = TopHeadings(text, {"# "}).size() == 1 && headings.front() == TopHeadings(text, {"# "}).front();
    // With one "#" heading ahead of all others, that heading gives the title. It has a menu entry
    // as well only if text follows it before the first "##"; otherwise it is taken off the list of
    // expected entries.
    if (singleTitle) {
      EXPECT_EQ(built.document->title(), CutTitle(headings.front(), 30)) << relative;
      // Text between the title and the first section is a section named
      // after the title.
      if (!TextBeforeFirstSection(text)) headings.erase(headings.begin());
    }
    // The headings are compared uncut, so one longer than the 40 characters of an entry, added to
    // any of these files, would fail here.
    EXPECT_EQ(Entries(*built.document), headings) << relative;
  }
}

// With neither heading nor front matter nothing supplies a title, and it stays empty rather than
// falling back on the file name or the first line.
TEST(MarkdownEdges, ADocumentWithoutHeadingsHasNoSectionsAndNoMenu) {
  const MarkdownBuilt built = BuildMarkdown("Just a paragraph.\n\nAnd another, with *emphasis*.\n");
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(built.document->sectionCount(), 0);
  EXPECT_EQ(built.document->menuEntryCount(), 0);
  EXPECT_EQ(built.document->title(), "");
  // The literals are split after the emphasis bytes because a hexadecimal escape takes in every
  // hex digit that follows: the "e" of "emphasis" would become part of the number.
  EXPECT_EQ(Lines(*built.document), (std::vector<std::string>{"Just a paragraph.", "", "And another, with \x10" "emphasis\x11."}));
}

TEST(MarkdownEdges, AnEmptyFileBuildsAnEmptyDocumentWithAWarning) {
  const MarkdownBuilt built = BuildMarkdown("");
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(built.document->lineCount(), 0);
  EXPECT_TRUE(HasWarning(built, 0, "the document has no lines"));
}

// Two "#" headings make the first both the title and a menu entry, each cut to its own limit.
TEST(MarkdownEdges, AHeadingLongerThanAnEntryIsCutAtAWord) {
  const MarkdownBuilt built = BuildMarkdown(
      "# A first heading that is far longer than any title may be\n\ntext\n\n"
      "## Second: a heading much longer than the forty characters of an entry\n\ntext\n\n"
      "## Averyveryveryveryveryveryveryveryverylongword and more\n\ntext\n\n# Another first-level heading\n");
  ASSERT_TRUE(built.document) << built.error;
  // The title's 30 characters include the dots: the words up to "far" take 27, and three dots fill
  // the rest.
  EXPECT_EQ(built.document->title(), "A first heading that is far...");
  // An entry gets no dots. The words up to "than" take 39 of the 40 characters, and "any" would
  // pass the limit. A first word longer than the whole entry has no blank to cut at, so it is cut
  // at the 40th character.
  EXPECT_EQ(Entries(*built.document),
            (std::vector<std::string>{"A first heading that is far longer than", "Second: a heading much longer than the",
                                      "A" + std::string("veryveryveryveryveryveryveryveryvery") + "lon",
                                      "Another first-level heading"}));
  // The heading itself is shown whole.
  EXPECT_EQ(Lines(*built.document)[0], "\x03" "A first heading that is far longer than any title may be\x04");
}

// One heading more than the menu holds: the last loses its entry and its section, but neither its
// line nor the text below it.
TEST(MarkdownEdges, HeadingsPastTheMenusFiftySixEntriesStayEmphasisedLines) {
  std::string text;
  for (int k = 1; k <= 57; ++k) text += "## Part " + std::to_string(k) + "\n\nText " + std::to_string(k) + ".\n\n";
  const MarkdownBuilt built = BuildMarkdown(text);
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(built.document->menuEntryCount(), 56);
  EXPECT_EQ(built.document->sectionCount(), 56);
  EXPECT_EQ(built.document->menuEntry(56), "Part 56");
  EXPECT_TRUE(HasWarning(built, 4 * 56 + 1, "the menu holds 56 entries"));
  const std::vector<std::string> lines = Lines(*built.document);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\x03" "Part 57\x04"), lines.end());
  EXPECT_EQ(lines.back(), "Text 57.");
}

// Each body cell holds 20 words, 149 characters with the blanks between them. Three such columns
// come to 447, well past the 255 bytes of the widest line.
TEST(MarkdownEdges, ATableWiderThanTheWidestLineWrapsItsCells) {
  std::string row = "|";
  std::string rule = "|";
  std::string header = "|";
  for (int k = 0; k < 3; ++k) {
    header += " H" + std::to_string(k) + " |";
    rule += "---|";
    std::string cell;
    for (int w = 0; w < 20; ++w) cell += "word" + std::to_string(k) + std::to_string(w) + " ";
    row += " " + cell + "|";
  }
  const MarkdownBuilt built = BuildMarkdown(header + "\n" + rule + "\n" + row + "\n");
  ASSERT_TRUE(built.document) << built.error;
  const std::vector<std::string> lines = Lines(*built.document);
  // The frame's top and bottom, the header, the rule and an unwrapped row would come to five
  // lines, so a sixth shows that the cells were wrapped.
  ASSERT_GT(lines.size(), 5u) << "the body row takes more than one line";
  std::string all;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 255u) << line;
    all += line;
  }
  for (int k = 0; k < 3; ++k) {
    for (int w = 0; w < 20; ++w) {
      const std::string word = "word" + std::to_string(k) + std::to_string(w);
      EXPECT_NE(all.find(word), std::string::npos) << word << " is kept";
    }
  }
  EXPECT_EQ(lines[0].front(), '\xDA') << "the frame's top left corner";
  EXPECT_EQ(lines.back().front(), '\xC0') << "its bottom left corner";
}

struct Refusal {
  // Becomes part of the test's name, so it must be unique in its table and made of letters, digits
  // or underscores, without blanks.
  const char* name;
  std::string text;
  std::string says;  // the start of "FILE:LINE: reason"
};

class MarkdownRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(MarkdownRefusal, NamesTheLine) {
  // Called for its refusal: the error must start with the expected text, which fixes file, line
  // and the start of the reason but leaves the rest of the wording free.
  const MarkdownBuilt built = BuildMarkdown(GetParam().text);
  ASSERT_FALSE(built.document);
  // rfind with position 0 can match only at the very start, so this asks whether the error begins
  // with the text.
  EXPECT_EQ(built.error.rfind(GetParam().says, 0), 0u) << built.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MarkdownRefusal,
    ::testing::Values(
        Refusal{"NotUtf8", "# Title\nCaf\xE9 au lait\n", "test.md:2: the line is not UTF-8"},
        Refusal{"SettingOutOfRange", "---\n\ncolour-scheme: 19\n---\n", "test.md:3: the colour scheme must be a number from 0 to 18"},
        Refusal{"SettingGivenTwice", "---\nleft-margin: 2\nleft-margin: 3\n---\n", "test.md:3: @left-margin is given twice"},
        Refusal{"FrontMatterNotClosed", "---\ntitle: T\n\n", "test.md:1: the front matter that begins here has no closing"},
        Refusal{"RunCommandWithABracket", "Text.\n\n[Run](<run:echo ]x>)\n", "test.md:3: the command of a run: link cannot hold"},
        Refusal{"PictureBlockWithText", "```selfdoc-picture\n@picture 1E:█x1\nhello\n```\n", "test.md:3: a selfdoc-picture block holds only"},
        Refusal{"PictureRunMalformed", "```selfdoc-picture\n@picture 1E:xx\n```\n", "test.md:2: "}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

// What a forge renders and selfdoc once refused builds now, with a warning at its line.
struct Built {
  // This struct is a test case. What BuildMarkdown returns is testing::Built, called MarkdownBuilt
  // in this file to keep the two apart.
  const char* name;
  std::string text;
  int line;
  std::string warning;  // a part of it
};

// Shares its parameter type with MarkdownLeftOut below; the separate class gives each its own
// table and test body.
class MarkdownNotRefused : public ::testing::TestWithParam<Built> {};

TEST_P(MarkdownNotRefused, BuildsWithAWarningAtItsLine) {
  const MarkdownBuilt built = BuildMarkdown(GetParam().text);
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_TRUE(HasWarning(built, GetParam().line, GetParam().warning));
}

// The first case lies one character past the limit: 256 characters need exactly one line more. The
// front matter cases each spoil a single line, and the document is built without it.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkdownNotRefused,
    ::testing::Values(
        Built{"CodeLineWiderThan255", "Text.\n\n```\nshort\n" + std::string(256, 'x') + "\n```\n", 5, "it goes on on 1 more line that begins with"},
        Built{"UnknownFrontMatterKey", "---\ntitle: T\ncolour: 3\n---\ntext\n", 3, "key colour is not selfdoc's and is left out"},
        Built{"BodyDirectiveAsKey", "---\nsection: T\n---\n", 2, "key section is not selfdoc's"},
        Built{"FrontMatterLineWithoutColon", "---\ntitle T\n---\n", 2, "this one has no colon and is left out"},
        Built{"TitleLongerThanADocumentsTitle", "---\ntitle: A title written for a web page, far too long\n---\n", 2,
              "the title is cut to the 30 characters"}),
    [](const ::testing::TestParamInfo<Built>& p) { return std::string(p.param.name); });

// What is left out or shortened is said with how much, in one warning.
class MarkdownLeftOut : public ::testing::TestWithParam<Built> {};

// The totals are part of the expected text, so a warning for each occurrence in place of a single
// sum would not match.
TEST_P(MarkdownLeftOut, SaysHowMuch) {
  const MarkdownBuilt built = BuildMarkdown(GetParam().text);
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_TRUE(HasWarning(built, GetParam().line, GetParam().warning));
}

// The cuts differ by place. "Alpha beta gamma delta epsilon zeta" has 35 characters: as a
// heading's title it keeps 22, since "epsilon" would leave no room for the three dots, and loses
// 13; from the front matter it keeps 30 without dots and loses 5. The menu entry keeps 39 of 50,
// up to "eta". Scripts are counted both alone and inside a block whose other text stays.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkdownLeftOut,
    ::testing::Values(
        Built{"Scripts", "Text.\n\n<script>a()</script>\n\n<div><script>b()</script>kept</div>\n", 3,
              "2 <script> blocks are left out of the raw HTML (a program, not text), the first at line 3"},
        Built{"Style", "Text.\n\n<style>p {}</style>\n", 3, "1 <style> block is left out of the raw HTML"},
        Built{"EmojiOfHeadings", "# T\n\n## \xF0\x9F\x9A\x80 Fast \xE2\x9A\xA1\n\n## \xE2\x9C\xA8 New\n", 3,
              "3 emoji are left out of the headings (code page 437 has none), the first at line 3"},
        Built{"MenuEntry", "# T\n\n## Alpha beta gamma delta epsilon zeta eta theta iota\n\ntext\n", 3,
              "the menu entry is cut to the 40 characters that fit, leaving out 11 of the heading's 50"},
        Built{"TitleOfAHeading", "# Alpha beta gamma delta epsilon zeta\n\ntext\n", 1,
              "the title is cut to the 30 characters that fit, leaving out 13 of the heading's 35"},
        Built{"TitleOfTheFrontMatter", "---\ntitle: Alpha beta gamma delta epsilon zeta\n---\n", 2,
              "the title is cut to the 30 characters that fit, leaving out 5 of its 35"},
        Built{"CodeLine", "```\n" + std::string(600, 'x') + "\n```\n", 2, "it goes on on 2 more lines that begin with"}),
    [](const ::testing::TestParamInfo<Built>& p) { return std::string(p.param.name); });

TEST(MarkdownFrontMatter, TextSettingsOutsideCodePage437AreTransliterated) {
  const MarkdownBuilt built =
      BuildMarkdown("---\ntitle: Łódź ♥ café\nbanner: ✓ done\n---\ntext\n");
  ASSERT_TRUE(built.document) << built.error;
  // ó, é and ♥ are code page 437's and stay; Ł, ź and ✓ are transliterated.
  EXPECT_EQ(built.document->title(), "L\xA2" "dz \x03 caf\x82");
  EXPECT_TRUE(HasWarning(built, 2, "in the front matter, 3 characters that a text line cannot hold are transliterated: "
                                   "Ł (U+0141) as L 1 time, ź (U+017A) as z 1 time, ✓ (U+2713) as √ 1 time"));
}

TEST(MarkdownFrontMatter, ALongTitleIsCutInCharactersNotBytes) {
  // 35 characters of two bytes each.
  std::string title;
  // Blanks fall at indices 5, 11, 17, 23 and 29, so the first 30 characters end in one. Without
  // that blank 29 are left, and 35 - 29 = 6 are left out.
  for (int k = 0; k < 35; ++k) title += k % 6 == 5 ? " " : "é";
  const MarkdownBuilt built = BuildMarkdown("---\ntitle: " + title + "\n---\ntext\n");
  ASSERT_TRUE(built.document) << built.error;
  // "é" is one byte in code page 437 and two in UTF-8, so size() counts characters here. A limit
  // applied to the UTF-8 bytes would have cut the title much earlier.
  EXPECT_EQ(built.document->title().size(), 29u);
  EXPECT_TRUE(HasWarning(built, 2, "the title is cut to the 30 characters that fit, leaving out 6 of its 35"));
}

TEST(MarkdownCharacters, TransliteratedCharactersAreCountedInOneWarning) {
  const MarkdownBuilt built = BuildMarkdown("Plain.\n\n“Quoted” — and ‘again’ — ♥\n");
  ASSERT_TRUE(built.document) << built.error;
  // The heart stays in a title but not here: its code in page 437 is 3, the byte that opens a
  // heading's emphasis in a stored line, so text gets "*" instead.
  EXPECT_EQ(Lines(*built.document)[2], "\"Quoted\" - and 'again' - *");
  // The seven are two double quotes, two dashes, two single quotes and the heart; the dashes share
  // one item with their count.
  EXPECT_TRUE(HasWarning(built, 3, "7 characters that a text line cannot hold are transliterated: "
                                   "“ (U+201C) as \" 1 time, ” (U+201D) as \" 1 time, — (U+2014) as - 2 times"));
}

// ICU's transliterator takes a tenth of a second to build: a text that code
// page 437 holds builds none, and every text that needs it shares one.
TEST(MarkdownCharacters, TheTransliteratorIsBuiltOnceARunAndOnlyWhenNeeded) {
  // The counter runs for the whole process, and other tests may have raised it already, so the
  // first check compares with its value on entry.
  const int before = Transliterator::IcuBuilds();
  // Quotation marks and the heart are replaced without ICU, so a text with only such characters
  // must not cause a build.
  ASSERT_TRUE(ReadMarkdown("# Caf\xC3\xA9\n\nPlain text, \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x99\xA5\n", "a.md").manuscript);
  EXPECT_EQ(Transliterator::IcuBuilds(), before) << "no character needed it";
  for (const char* name : {"b.md", "c.md"}) {
    const MarkdownResult read = ReadMarkdown("# \xE4\xB8\xAD\n\nOne \xE4\xB8\xAD character.\n", name);
    ASSERT_TRUE(read.manuscript);
    EXPECT_EQ(read.manuscript->lines.back().bytes, "One zhong character.");
  }
  // Compared with 1 and not with the value on entry plus 1: if an earlier test has built the
  // transliterator, these two reads share that one and the total stays the same.
  EXPECT_EQ(Transliterator::IcuBuilds(), 1);
}

// A stored line that starts with "[X:" runs a program, and other beginnings have meanings of their
// own to the viewer. A blank put in front makes them plain text. The hard breaks matter in this
// input: they bring "[Xenon]" and "-C-" to the start of a line from within a paragraph.
TEST(MarkdownLines, ATextLineNeverBeginsAsTheViewerWouldReadItOtherwise) {
  const MarkdownBuilt built = BuildMarkdown("[X11] is no program marker.\n\nFirst line\\\n[Xenon] second\\\n-C-third\n\n← an arrow\n");
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(Lines(*built.document), (std::vector<std::string>{" [X11] is no program marker.", "", "First line", " [Xenon] second",
                                                              " -C-third", "", " \x1B" " an arrow"}));
}

// A paragraph that is a run: link alone, in each form an author writes it,
// is a program marker line; inside a list it stays text.
TEST(MarkdownLines, EveryFormOfARunLinkAloneIsAProgramMarker) {
  struct RunCase {
    const char* form;
    std::string paragraph;
    std::string line;  // the document's first line
  };
  // The marker has the form "[X:command]label". A link gives its text as the label, an autolink
  // its own address, "run:" included. In the last two cases the paragraph is in a list or holds
  // more than the link, and the source text is kept with its angle brackets.
  const RunCase cases[] = {
      {"a link", "[Run the setup](run:setup.sh)", "[X:setup.sh]Run the setup"},
      {"a link with blanks", "[Run the setup](run:setup.sh --fast)", "[X:setup.sh --fast]Run the setup"},
      {"a link in angle brackets", "[Run it](<run:ls -l>)", "[X:ls -l]Run it"},
      {"an autolink", "<run:setup.sh>", "[X:setup.sh]run:setup.sh"},
      {"an autolink with blanks", "<run:setup.sh --fast>", "[X:setup.sh --fast]run:setup.sh --fast"},
      {"in a list", "- <run:setup.sh --fast>", "\x07 <run:setup.sh --fast>"},
      {"with more text", "<run:setup.sh --fast> first", "<run:setup.sh --fast> first"},
  };
  for (const RunCase& c : cases) {
    const MarkdownBuilt built = BuildMarkdown(c.paragraph + "\n");
    ASSERT_TRUE(built.document) << c.form << ": " << built.error;
    EXPECT_EQ(Lines(*built.document).front(), c.line) << c.form;
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list of warnings.
    EXPECT_TRUE(built.warnings.empty()) << c.form << ": " << built.warnings.front().reason;
  }
}

TEST(MarkdownLines, AnAutolinkWithBlanksToNoCommandIsRefused) {
  const MarkdownBuilt built = BuildMarkdown("Text.\n\n<run:>\n");
  // The whole error is compared: an empty command is refused at the link's own line, where a
  // marker without a command would otherwise be stored.
  EXPECT_EQ(built.error, "test.md:3: the run: link names no command");
}

TEST(MarkdownLines, RawHtmlKeepsItsTextWithoutAWarning) {
  const MarkdownBuilt built = BuildMarkdown("Text with <b>bold</b> tags.\n\n<div>\nblock\n</div>\n\n<!-- a comment -->\n");
  ASSERT_TRUE(built.document) << built.error;
  // The tags and the comment leave no lines of their own, and the blank line ahead of the comment
  // goes too, so the document ends with "block".
  EXPECT_EQ(Lines(*built.document), (std::vector<std::string>{"Text with bold tags.", "", "block"}));
  EXPECT_TRUE(built.warnings.empty()) << built.warnings.front().reason;
}

TEST(MarkdownSize, TextThatDoesNotFitUnpackedIsPacked) {
  std::string text;
  for (std::string line : testing::ProseLines(3000)) {
    for (const auto& [from, to] : {std::pair{"{1}", "**"}, std::pair{"{/1}", "**"}}) {
      // Emphasis in the generated lines is written as in a manuscript and is turned into
      // Markdown's here. Each replacement removes one mark and puts in none, so the search from
      // the start comes to an end.
      for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from)) line.replace(at, std::string_view(from).size(), to);
    }
    text += line + "\n\n";
  }
  // Guards the test itself: a text small enough to be stored unpacked would make the check of
  // packed() meaningless.
  ASSERT_GT(text.size(), 2u * 64512u);
  const MarkdownBuilt built = BuildMarkdown(text);
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_NE(built.document->packed(), 0);
  // Each generated line is a paragraph, with a blank line between one and the next: 3000 + 2999 =
  // 5999. Paragraphs that wrap can only add to that.
  EXPECT_GE(built.document->lineCount(), 2 * 3000 - 1);
}

// Evenly drawn letters and digits leave a packer little to save: 62 signs carry almost 6 of a
// byte's 8 bits, so 144000 characters still need over 100000 bytes. The generator's sequence is
// fixed by the C++ standard, and taking remainders instead of a library distribution keeps the
// text the same on every platform.
TEST(MarkdownSize, TextTooLargeEvenPackedSaysByHowMuch) {
  constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937 random(7);
  std::string text;
  for (int n = 0; n < 1200; ++n) {
    for (int k = 0; k < 120; ++k) text += kAlphabet[random() % kAlphabet.size()];
    text += "\n\n";
  }
  const MarkdownBuilt built = BuildMarkdown(text);
  ASSERT_FALSE(built.document);
  EXPECT_NE(built.error.find("the text does not fit in the two text volumes"), std::string::npos) << built.error;
  // The reason stands in the error and the size in the notes, so both are checked; the number of
  // bytes is left open, as it depends on the packer.
  EXPECT_EQ(built.notes.rfind("test.md: the packed text is ", 0), 0u) << built.notes;
  EXPECT_NE(built.notes.find(" bytes too large for the two volumes\n"), std::string::npos) << built.notes;
}

// A classic document refused for its lines is told by how many lines, and
// where a split helps most; left to choose, the tool writes version 2.
TEST(MarkdownSize, TooManyLinesForAClassicDocumentSaysByHowManyAndWhere) {
  std::string text = "# Big\n\n## Small\n\nsmall text\n\n## Long part\n\n";
  for (int k = 0; k < 17000; ++k) text += "- item " + std::to_string(k) + "\n";
  text += "\n## Tail\n\ntail text\n";
  const selfdoc::testing::TempDir dir;
  const std::string source = dir.path() + "/big.md";
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before the command reads it.
  std::ofstream(source, std::ios::binary) << text;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_NE(RunSelfdoc({"check", "--format", "1", source}, out, err), 0);
  EXPECT_NE(err.str().find(":16798: more than 16800 lines\n"), std::string::npos) << err.str();
  // The count is that of the stored document, not of the source's 17012 lines: 17016 - 16800 =
  // 216. Sections are listed by size, largest first, each with the source line of its heading.
  EXPECT_NE(err.str().find(":16798: the text is 17016 lines long, 216 more than the 16800 of a classic document (the menu "
                           "picture's included); the largest sections, where a split helps most: \"Long part\" at line 7 "
                           "(17004 lines), \"Small\" at line 3 (5 lines), \"Tail\" at line 17010 (4 lines)\n"),
            std::string::npos)
      << err.str();
  std::ostringstream chosen;
  std::ostringstream chosenErr;
  // The same file passes once no layout is forced, so the limit on lines belongs to the classic
  // layout and not to the text.
  EXPECT_EQ(RunSelfdoc({"check", source}, chosen, chosenErr), 0) << chosenErr.str();
  EXPECT_NE(chosen.str().find("payload version 2"), std::string::npos) << chosen.str();
}

// Case does not matter, but the whole ending does, so "mdx" is not taken for "md"; and a name that
// consists of the ending alone is not Markdown.
TEST(MarkdownFiles, OnlyMarkdownNamesAreMarkdown) {
  EXPECT_TRUE(IsMarkdownPath("README.md"));
  for (const char* name : {"a.mdown", "a.mkd", "a.MKDN"}) EXPECT_TRUE(IsMarkdownPath(name)) << name;
  EXPECT_TRUE(IsMarkdownPath("docs/Guide.MARKDOWN"));
  EXPECT_FALSE(IsMarkdownPath("notes.txt"));
  EXPECT_FALSE(IsMarkdownPath(".md"));
  EXPECT_FALSE(IsMarkdownPath("readme.mdx"));
}

}  // namespace
}  // namespace selfdoc::authoring
