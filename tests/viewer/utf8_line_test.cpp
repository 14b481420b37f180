// The text window of a UTF-8 document: each line drawn by cells, wide
// characters in two, clusters whole, at the left edge, at the right edge and
// under a column offset, where a character either edge cuts shows as a blank
// beside the edge's mark and never as half a glyph.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_content.h"
#include "platform/unicode/text_cells.h"
#include "support/version2_fixture.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

constexpr int kRow = 2;  // the window's first row shows line 1

Document Utf8Document(const std::vector<std::string>& lines, std::uint8_t leftMargin = 0) {
  DocumentContent content;
  content.title = "Unicode";
  content.encoding = TextEncoding::kUtf8;
  content.leftMargin = leftMargin;
  for (const std::string& line : lines) content.lines.Add(line);
  return fixtures::BuildVersion2(content);
}

// Every continuation cell of row y stands after the leading cell of a wide
// character: no half of one is left on the row.
::testing::AssertionResult NoHalfGlyph(const ScreenGrid& grid, int y) {
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) {
    if (!grid.Cell(x, y).IsContinuation()) continue;
    const ScreenCell before = grid.Cell(x - 1, y);
    if (x == 1 || CellWidth(before) != 2 || before.IsContinuation() || before.code() != grid.Cell(x, y).code()) {
      return ::testing::AssertionFailure() << "a continuation cell without its leading cell at column " << x;
    }
  }
  return ::testing::AssertionSuccess();
}

struct ScriptCase {
  const char* name;
  std::string text;
  // The row for "abc" + text with four columns hidden: the first cell of
  // text lies under the left edge, the next under the mark.
  std::string underOffset;
};

const std::vector<ScriptCase>& ScriptCases() {
  static const std::vector<ScriptCase> cases = {
      {"CJK", "測試 x", "«試 x"},
      {"ZWJ family", "\U0001F468\u200D\U0001F469\u200D\U0001F467 x", "« x"},
      {"flag", "\U0001F1EF\U0001F1F5 x", "« x"},
      // A symbol shown as text by default takes one cell with VS16 too.
      {"VS16", "\u2603\uFE0F x", "«x"},
      {"combining accents", "cafe\u0301 ole\u0301", "«fe\u0301 ole\u0301"},
      {"Devanagari", "नमस्ते दुनिया", "«स्ते दुनिया"},
      {"Thai", "สวัสดีครับ", "«สดีครับ"},
      {"Hebrew", "שלום עולם", "«ום עולם"},
  };
  return cases;
}

TEST(Utf8Line, EachScriptStandsAsWrittenAtTheLeftEdge) {
  for (const ScriptCase& c : ScriptCases()) {
    ViewerHarness h(Utf8Document({c.text}));
    h.ShowFirstPage();
    EXPECT_EQ(h.Row(kRow), c.text) << c.name << "\n" << h.Dump();
    EXPECT_TRUE(NoHalfGlyph(h.grid(), kRow)) << c.name;
  }
}

TEST(Utf8Line, UnderTheColumnOffsetTheMarkStandsOverWholeCells) {
  for (const ScriptCase& c : ScriptCases()) {
    ViewerHarness h(Utf8Document({"abc" + c.text}));
    h.ShowFirstPage();
    h.viewer.ShowAt(1, 4);
    EXPECT_EQ(h.Row(kRow), c.underOffset) << c.name << "\n" << h.Dump();
    EXPECT_TRUE(NoHalfGlyph(h.grid(), kRow)) << c.name;
  }
}

TEST(Utf8Line, AtTheRightEdgeALineThatFitsHasNoMarkAndOneCellMoreBringsIt) {
  for (const ScriptCase& c : ScriptCases()) {
    const int width = TextWidth(c.text);
    const std::string fits(static_cast<std::size_t>(80 - width), '.');
    const std::string over(static_cast<std::size_t>(81 - width), '.');
    ViewerHarness h(Utf8Document({fits + c.text, over + c.text}));
    h.ShowFirstPage();
    EXPECT_EQ(h.Row(kRow), fits + c.text) << c.name << "\n" << h.Dump();
    // Cut a column short: what fits before the mark's column, whole
    // clusters only, then blanks up to the mark.
    const std::size_t shown = CutToCells(c.text, width - 2);
    const int blanks = 79 - static_cast<int>(over.size()) - TextWidth(c.text.substr(0, shown));
    EXPECT_EQ(h.Row(kRow + 1), over + c.text.substr(0, shown) + std::string(static_cast<std::size_t>(blanks), ' ') + "»")
        << c.name << "\n" << h.Dump();
    EXPECT_TRUE(NoHalfGlyph(h.grid(), kRow)) << c.name;
    EXPECT_TRUE(NoHalfGlyph(h.grid(), kRow + 1)) << c.name;
  }
}

TEST(Utf8Line, AWideCharacterAtEitherEdgeIsWholeOrABlankBesideTheMark) {
  const std::string a78(78, 'a');
  const std::string a79(79, 'a');
  ViewerHarness h(Utf8Document({a78 + "測", a78 + "測試", a79 + "測", "測試測試"}));
  h.ShowFirstPage();
  EXPECT_EQ(h.Row(2), a78 + "測") << h.Dump();          // on columns 79 and 80, whole
  EXPECT_EQ(h.Row(3), a78 + " »") << h.Dump();          // 測 under the mark's column
  EXPECT_EQ(h.Row(4), a79 + "»") << h.Dump();           // 測 would cross the edge
  EXPECT_TRUE(h.Cell(80, 2).IsContinuation());
  h.viewer.ShowAt(1, 1);
  EXPECT_EQ(h.Row(5), "«試測試") << h.Dump();  // the second half of 測 under the mark
  h.viewer.ShowAt(1, 2);
  EXPECT_EQ(h.Row(5), "« 測試") << h.Dump();   // 試's first half under the mark
  for (int r = 2; r <= 5; ++r) EXPECT_TRUE(NoHalfGlyph(h.grid(), r)) << "row " << r;
}

TEST(Utf8Line, TheLeftMarginAndTheOffsetCountCells) {
  ViewerHarness h(Utf8Document({"測試 x"}, 3));
  h.ShowFirstPage();
  EXPECT_EQ(h.Row(kRow), "   測試 x") << h.Dump();
  EXPECT_TRUE(h.Cell(4, kRow).IsUnicode());
  EXPECT_TRUE(h.Cell(5, kRow).IsContinuation());
  h.viewer.ShowAt(1, 5);  // the margin and 測 hidden
  EXPECT_EQ(h.Row(kRow), "«  x") << h.Dump();  // the mark on 試, its second half blank
  EXPECT_TRUE(NoHalfGlyph(h.grid(), kRow));
}

TEST(Utf8Line, ControlBytesSwitchColoursOverWholeCells) {
  ViewerHarness h(Utf8Document({"a\x06測試\x05 b\t\x10☃\x11"}));
  h.ShowFirstPage();
  const ViewerState& s = h.state();
  const AttrLegend legend{{'t', s.textAttr}, {'1', s.emphasisAttr1}, {'2', s.emphasisAttr2}};
  EXPECT_EQ(h.Row(kRow), "a測試 b        ☃") << h.Dump();
  EXPECT_EQ(h.Attrs(kRow, legend).substr(0, 16), "t1111tttttttttt2") << h.Dump();
}

TEST(Utf8Line, DamagedBytesShowAsTheReplacementAndFormatCharactersNotAtAll) {
  ViewerHarness h(Utf8Document({"a\xFF" "b\xE6\xB8" "c", "left\u202Eright\u200Bend", "x\x0Cy~z"}));
  h.ShowFirstPage();
  EXPECT_EQ(h.Row(2), "a\uFFFDb\uFFFDc") << h.Dump();
  EXPECT_EQ(h.Row(3), "leftrightend") << h.Dump();
  // A form feed shows as a blank; the hidden character not at all.
  EXPECT_EQ(h.Row(4), "x yz") << h.Dump();
}

TEST(Utf8Line, TheOffsetReachesTheEndOfALongLineCountedInCells) {
  std::string longLine;
  for (int i = 0; i < 151; ++i) longLine += "測";
  longLine += "last";
  std::vector<std::string> lines = {longLine};
  ViewerHarness h(Utf8Document(lines));
  h.ShowFirstPage();
  h.ExtendedKeys(scan::kRight, 2).Keys(key::kTab, 60);
  h.Dispatch();
  // 306 cells: the last 80 of them fill the window.
  EXPECT_EQ(h.state().columnOffset, 306 - 80) << h.Dump();
  const std::string row = h.Row(kRow);
  EXPECT_EQ(row.substr(row.size() - 7), "測last") << h.Dump();
  EXPECT_TRUE(NoHalfGlyph(h.grid(), kRow));
}

}  // namespace
}  // namespace selfdoc
