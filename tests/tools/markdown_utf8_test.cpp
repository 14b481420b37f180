// A Markdown text with characters outside code page 437: left to choose, the
// tool writes version 2 in UTF-8, every character as written, its own
// bullets, bars and borders in UTF-8, and lays it out by the cells the
// characters take, not their bytes; --format 1 transliterates as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "document/line_format.h"
#include "platform/unicode/text_cells.h"
#include "selfdoc/compile/payload_bytes.h"
#include "selfdoc/manuscript_source.h"
#include "selfdoc/readback/checker.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

struct Built {
  std::optional<CompileResult> result;
  std::string err;
};

Built BuildMarkdown(const std::string& text, FormatChoice format = FormatChoice::kAuto) {
  const ManuscriptSource source{"book.md", SourceForm::kMarkdown, format};
  std::ostringstream err;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  Built built{CompileSource(source, bytes, err), err.str()};
  return built;
}

Document Loaded(const CompileResult& compiled) {
  LoadResult loaded = LoadCompiled(compiled);
  EXPECT_TRUE(loaded.document) << loaded.error;
  return std::move(*loaded.document);
}

// Line n's characters, read through Document::Line, without its emphasis bytes.
std::string Shown(const Document& d, int n) {
  const StoredLine line = d.Line(n);
  std::string text;
  for (std::size_t i = line.start; line.bytes.ByteAt(i) != line_format::kCarriageReturn; ++i) {
    const std::uint8_t b = line.bytes.ByteAt(i);
    if (!line_format::IsAttributeControl(b)) text.push_back(static_cast<char>(b));
  }
  return text;
}

std::vector<std::string> ShownLines(const Document& d) {
  std::vector<std::string> lines;
  for (int n = 1; n <= d.lineCount(); ++n) lines.push_back(Shown(d, n));
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Repeated(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

const std::string kManual =
    "# URL\n\n"
    "Entities: XHTML™ ≠ ☃\n\n"
    "```js\nnew URL('https://測試')\n測\tx\n```\n\n"
    "- 🏁 Basic execution\n\n"
    "> 引用 of a quote\n";

TEST(MarkdownUtf8, KeepsEveryCharacterInVersion2AndSaysWhy) {
  const Built built = BuildMarkdown(kManual);
  ASSERT_TRUE(built.result) << built.err;
  EXPECT_EQ(built.result->formatVersion, 2);
  ASSERT_FALSE(built.result->versionReasons.empty());
  EXPECT_EQ(built.result->versionReasons.front().rfind("text outside code page 437 (stored as UTF-8): ™ (U+2122) on line 3", 0), 0u)
      << built.result->versionReasons.front();
  const Document d = Loaded(*built.result);
  EXPECT_EQ(d.encoding(), TextEncoding::kUtf8);
  const std::vector<std::string> lines = ShownLines(d);
  EXPECT_TRUE(HasLine(lines, "Entities: XHTML™ ≠ ☃"));
  EXPECT_TRUE(HasLine(lines, "new URL('https://測試')"));
  // The tab stop counts the wide character's two cells.
  EXPECT_TRUE(HasLine(lines, "測      x"));
  // The layout's own bullet and bar, as UTF-8.
  EXPECT_TRUE(HasLine(lines, "• 🏁 Basic execution"));
  EXPECT_TRUE(HasLine(lines, "│ 引用 of a quote"));
  EXPECT_TRUE(HasLine(lines, "═══"));  // under "URL", as wide as it
  EXPECT_EQ(built.err.find("transliterated"), std::string::npos) << built.err;
}

TEST(MarkdownUtf8, Format1TransliteratesAsBefore) {
  const Built built = BuildMarkdown(kManual, FormatChoice::kClassic);
  ASSERT_TRUE(built.result) << built.err;
  EXPECT_EQ(built.result->formatVersion, 1);
  const Document d = Loaded(*built.result);
  EXPECT_EQ(d.encoding(), TextEncoding::kCp437);
  EXPECT_TRUE(HasLine(ShownLines(d), "\x07 ? Basic execution"));
  EXPECT_NE(built.err.find("transliterated"), std::string::npos) << built.err;
}

TEST(MarkdownUtf8, TextAllInCodePage437StaysTheClassicLayout) {
  const std::string text = "# Größe\n\n- Zürich ½\n\n> quoted\n";
  const Built chosen = BuildMarkdown(text);
  const Built classic = BuildMarkdown(text, FormatChoice::kClassic);
  ASSERT_TRUE(chosen.result && classic.result) << chosen.err << classic.err;
  EXPECT_EQ(chosen.result->formatVersion, 1);
  EXPECT_EQ(PayloadBytes(*chosen.result), PayloadBytes(*classic.result));
}

// The front matter's texts keep every character too, and alone make the
// text one for UTF-8.
TEST(MarkdownUtf8, FrontMatterKeepsEveryCharacter) {
  const Built built = BuildMarkdown("---\ntitle: 測試 ☃ Größe\ninfo: Don’t\n---\n\nPlain text.\n");
  ASSERT_TRUE(built.result) << built.err;
  EXPECT_EQ(built.result->formatVersion, 2);
  const Document d = Loaded(*built.result);
  EXPECT_EQ(d.encoding(), TextEncoding::kUtf8);
  EXPECT_EQ(d.title(), "測試 ☃ Größe");
  EXPECT_EQ(d.infoLine(1), "Don’t");
  EXPECT_EQ(built.err.find("transliterated"), std::string::npos) << built.err;
}

// A link's columns count characters, as the manuscript's do, and move with
// the list's bullet.
TEST(MarkdownUtf8, LinksCountACharacterAsOneColumn) {
  const Built built = BuildMarkdown("- 測試 [Größe™](https://example.org/x) ☃\n");
  ASSERT_TRUE(built.result) << built.err;
  const Document d = Loaded(*built.result);
  EXPECT_TRUE(HasLine(ShownLines(d), "• 測試 Größe™ ☃"));
  ASSERT_EQ(d.links().size(), 1u);
  EXPECT_EQ(d.links()[0].firstColumn, 6);
  EXPECT_EQ(d.links()[0].lastColumn, 11);
}

// Wide characters fill a line by their cells: a byte count would wrap a line
// of them at about half the width.
TEST(MarkdownUtf8, WrapsByCells) {
  const Built built = BuildMarkdown("Start ☃\n\n" + Repeated("測試 ", 60) + "\n");
  ASSERT_TRUE(built.result) << built.err;
  const Document d = Loaded(*built.result);
  int widest = 0;
  int wrapped = 0;
  for (const std::string& line : ShownLines(d)) {
    if (line.find("測試") == std::string::npos) continue;
    ++wrapped;
    widest = std::max(widest, TextWidth(line));
    EXPECT_LE(TextWidth(line), 80) << line;
  }
  EXPECT_GE(widest, 75);
  EXPECT_EQ(wrapped, 4);  // 60 words of 5 cells, 16 to a line
}

// A table's columns line up by cells: every row as wide as its borders, the
// right-aligned column's last characters under each other.
TEST(MarkdownUtf8, TableColumnsAlignByCells) {
  const Built built = BuildMarkdown(
      "| Name | Value |\n|------|------:|\n| 測試測試 | ≠ |\n| ab | 🏁🏁 |\n| é | x |\n");
  ASSERT_TRUE(built.result) << built.err;
  const Document d = Loaded(*built.result);
  std::vector<std::string> table;
  for (const std::string& line : ShownLines(d)) {
    if (line.starts_with("┌") || line.starts_with("│") || line.starts_with("├") || line.starts_with("└")) table.push_back(line);
  }
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table.front(), "┌──────────┬───────┐");
  EXPECT_EQ(table[2], "├──────────┼───────┤");
  EXPECT_EQ(table.back(), "└──────────┴───────┘");
  EXPECT_EQ(table[3], "│ 測試測試 │     ≠ │");
  EXPECT_EQ(table[4], "│ ab       │  🏁🏁 │");
  EXPECT_EQ(table[5], "│ é        │     x │");
}

// A table too wide for the screen (shown as blocks of "Header: value") wraps
// its cells between characters, never inside one, and loses none.
TEST(MarkdownUtf8, ATableCellOfWideCharactersWrapsBetweenThem) {
  const Built built = BuildMarkdown("| A | B |\n|---|---|\n| " + Repeated("測", 60) + " | " + Repeated("試", 60) + " |\n");
  ASSERT_TRUE(built.result) << built.err;
  const Document d = Loaded(*built.result);
  int rows = 0;
  std::string joined;
  for (const std::string& line : ShownLines(d)) {
    EXPECT_LE(TextWidth(line), 80) << line;
    if (line.find("測") == std::string::npos) continue;
    ++rows;
    for (const char c : line) {
      if (c != ' ') joined.push_back(c);
    }
  }
  EXPECT_GE(rows, 2);
  EXPECT_NE(joined.find(Repeated("測", 60)), std::string::npos) << joined;
}

}  // namespace
}  // namespace selfdoc::authoring
