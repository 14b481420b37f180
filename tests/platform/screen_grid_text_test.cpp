// UTF-8 text on the grid by cells: a code page 437 cell where a classic
// drawing makes one, Unicode cells otherwise, wide characters as a leading
// and a continuation cell, never a character cut in two.

#include <gtest/gtest.h>

#include <string>

#include "platform/screen_grid.h"
#include "platform/unicode/cluster_table.h"
#include "support/screen_text.h"

namespace selfdoc {
namespace {

using Kind = ScreenCell::Kind;

const std::string kCjk = "\xE6\xB8\xAC";  // 測
// Three emoji held together by two zero-width joiners, 18 bytes in all, which must end up as one
// character two columns wide.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

// The row's cells x..last as text, a continuation cell as "+".
std::string CellsText(const ScreenGrid& grid, int y, int x, int last) {
  std::string out;
  for (; x <= last; ++x) {
    const ScreenCell cell = grid.AnyCell(x, y);
    // A continuation cell carries its leading cell's code, so it is marked here and the character
    // appears once while every column is still accounted for.
    out += cell.IsContinuation() ? std::string("+") : CellText(cell);
  }
  return out;
}

// A code point needs up to 21 bits and the attribute 8, which leaves three for the kind. A cluster
// of several code points cannot fit and is held by number in the ClusterTable.
TEST(ScreenCellTest, StaysFourBytes) { EXPECT_EQ(sizeof(ScreenCell), 4u); }

TEST(ScreenCellTest, ACodePage437CellIsWhatItWas) {
  const ScreenCell cell{0xC4, 0x1F};
  EXPECT_EQ(cell.kind(), Kind::kCp437);
  EXPECT_EQ(CellText(cell), "\xE2\x94\x80");  // ─
  EXPECT_EQ(CellWidth(cell), 1);
  EXPECT_EQ(ScreenCell{}, (ScreenCell{' ', 0x07}));
}

TEST(ScreenCellTest, UnicodeCellsKeepEveryCodePoint) {
  // C4h is the trap: a horizontal line in code page 437 but a letter in Unicode. Only the kind
  // tells the two cells apart, so equality has to take it in.
  for (const char32_t c : {char32_t{0xE9}, char32_t{0xC4}, char32_t{0x6E2C}, char32_t{0x1F3C1}, char32_t{0x10FFFD}}) {
    const ScreenCell cell = ScreenCell::Unicode(Kind::kNarrow, c, 0x1E);
    EXPECT_EQ(cell.kind(), Kind::kNarrow);
    EXPECT_EQ(cell.code(), c);
    EXPECT_EQ(cell.attr, 0x1E);
    EXPECT_NE(cell, (ScreenCell{static_cast<std::uint8_t>(c & 0xFF), 0x1E})) << "not the code page 437 byte";
    EXPECT_EQ(cell.Continuation().kind(), Kind::kContinuation);
    EXPECT_EQ(cell.Continuation().code(), c);
  }
}

TEST(PutText, AsciiMakesTheCellsAClassicDrawingMakes) {
  ScreenGrid text(3);
  ScreenGrid classic(3);
  // PutText returns the column after the last one written: 14 characters from column 3 end at 16,
  // hence 17.
  EXPECT_EQ(text.PutText(3, 2, 0x1F, "Hello, ~world!"), 17);
  classic.SetCellsAt(ScreenGrid::IndexOf(3, 2), "Hello, ~world!", 14, 0x1F);
  EXPECT_EQ(text.cells(), classic.cells());
}

TEST(PutText, WideCharactersTakeALeadingAndAContinuationCell) {
  ScreenGrid grid(2);
  EXPECT_EQ(grid.PutText(1, 1, 0x07, "a" + kCjk + "b"), 5);
  EXPECT_EQ(grid.Cell(2, 1).kind(), Kind::kWide);
  EXPECT_EQ(grid.Cell(2, 1).code(), 0x6E2Cu);
  EXPECT_EQ(grid.Cell(3, 1), grid.Cell(2, 1).Continuation());
  EXPECT_EQ(CellWidth(grid.Cell(2, 1)), 2);
  EXPECT_EQ(CellsText(grid, 1, 1, 4), "a" + kCjk + "+b");
}

TEST(PutText, ClustersTakeOneCellNumberAndCompareEqual) {
  ScreenGrid grid(2);
  grid.PutText(1, 1, 0x07, "e\xCC\x81" + kFamily + "e\xCC\x81");
  const ScreenCell accent = grid.Cell(1, 1);
  EXPECT_EQ(accent.kind(), Kind::kCluster);
  EXPECT_EQ(CellText(accent), "e\xCC\x81");
  // Interning the same bytes twice gives the same number, so cells can be compared without looking
  // up their text. The accents stand in columns 1 and 4, with the family in 2 and 3.
  EXPECT_EQ(grid.Cell(4, 1), accent) << "one cluster, one number";
  EXPECT_EQ(grid.Cell(2, 1).kind(), Kind::kCluster);
  EXPECT_EQ(CellWidth(grid.Cell(2, 1)), 2);
  EXPECT_EQ(CellText(grid.Cell(2, 1)), kFamily);
  EXPECT_TRUE(grid.Cell(3, 1).IsContinuation());
}

TEST(PutText, IgnorablesAreLeftOutAndControlsShowTheirPictures) {
  ScreenGrid grid(1);
  // The right-to-left mark takes no column, so four cells are written and the next is 5. The
  // literal is split before the b because b is a hex digit and would be read into the escape.
  EXPECT_EQ(grid.PutText(1, 1, 0x07, "a\xE2\x80\x8F" "b\x01\xC2\x85"), 5);
  EXPECT_EQ(CellsText(grid, 1, 1, 4), "ab\xE2\x98\xBA\xEF\xBF\xBD");  // ☺ for 01h, U+FFFD for the C1 control
  EXPECT_EQ(grid.Cell(3, 1), (ScreenCell{0x01, 0x07}));
  EXPECT_EQ(grid.Cell(5, 1), ScreenCell{});
}

TEST(PutText, MarksWithNoBaseStandOnANoBreakSpace) {
  ScreenGrid grid(1);
  // After a control, and after a variation selector that is not shown.
  EXPECT_EQ(grid.PutText(1, 1, 0x07, "\x01\xCC\x81" "x\x1B\xEF\xB8\x8F\xCC\x81"), 6);
  // A control cannot carry a mark, so the accent gets a cell of its own: 01h in column 1, the
  // accent in 2, x in 3, 1Bh in 4 and the second accent in 5.
  EXPECT_EQ(CellText(grid.Cell(2, 1)), "\xC2\xA0\xCC\x81");
  EXPECT_EQ(CellText(grid.Cell(5, 1)), "\xC2\xA0\xCC\x81");
  EXPECT_EQ(grid.Cell(5, 1), grid.Cell(2, 1));
}

TEST(PutText, SeparatorsAndC1ControlsShowAsReplacementCharacters) {
  ScreenGrid grid(1);
  EXPECT_EQ(grid.PutText(1, 1, 0x07, "\xE2\x80\xA8\xC2\x9B" "a\xE2\x80\xA9"), 5);
  EXPECT_EQ(CellsText(grid, 1, 1, 4), "\xEF\xBF\xBD\xEF\xBF\xBD" "a\xEF\xBF\xBD");
}

TEST(PutText, AWideCharacterThatDoesNotFitLeavesBlanks) {
  ScreenGrid grid(2);
  grid.FillRow(1, ScreenCell{'.', 0x07});
  // x takes column 77 and the first wide character 78 and 79. The second would need 80 and 81, so
  // column 80 gets a blank in the new attribute and the result is still 81.
  EXPECT_EQ(grid.PutText(77, 1, 0x70, "x" + kCjk + kCjk), 81);
  EXPECT_EQ(CellsText(grid, 1, 76, 80), "." "x" + kCjk + "+ ");
  EXPECT_EQ(grid.Cell(80, 1), (ScreenCell{' ', 0x70}));
  EXPECT_EQ(grid.Cell(1, 2), ScreenCell{}) << "nothing runs on to the next row";
  // Within a narrower field too.
  EXPECT_EQ(grid.PutText(1, 2, 0x07, kCjk + kCjk, 3), 4);
  // The field ends at column 3, where the second character's first half would stand. That column
  // is blanked and column 4 is not touched.
  EXPECT_EQ(CellsText(grid, 2, 1, 4), kCjk + "+  ");
}

TEST(PutText, ColumnsBeforeTheFirstAreDroppedAndACutCharacterIsBlank) {
  ScreenGrid grid(1);
  // The wide character covers columns 0 and 1. Half of it cannot be shown, so column 1 is blank,
  // and a and b keep their places in 2 and 3.
  EXPECT_EQ(grid.PutText(0, 1, 0x07, kCjk + "ab"), 4);
  EXPECT_EQ(CellsText(grid, 1, 1, 3), " ab");
  // Clipping at the left edge is ordinary use of PutText, so it does not add to the count that
  // SetCharAt and its like keep for writes outside the grid.
  EXPECT_EQ(grid.droppedWrites(), 0);
}

TEST(PutText, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
  ScreenGrid grid(1);
  grid.PutText(1, 1, 0x1F, kCjk + kCjk + kCjk);
  grid.PutText(2, 1, 0x07, "xy");  // over the first's second half and the second's first
  EXPECT_EQ(CellsText(grid, 1, 1, 6), " xy " + kCjk + "+");
  // The orphaned halves turn blank but keep the attribute they had, not that of the text written
  // over their partners.
  EXPECT_EQ(grid.Cell(1, 1), (ScreenCell{' ', 0x1F}));
  EXPECT_EQ(grid.Cell(4, 1), (ScreenCell{' ', 0x1F}));
}

TEST(PutText, RunsIntoTheWideStrip) {
  ScreenGrid grid(2);
  grid.SetWideColumns(100);
  // The wide character straddles the border: its leading cell is the grid's last column, 80, and
  // its continuation the strip's first, 81. The b follows in 82.
  EXPECT_EQ(grid.PutText(79, 1, 0x07, "a" + kCjk + "b", 100), 83);
  EXPECT_EQ(grid.Cell(80, 1).kind(), Kind::kWide);
  EXPECT_TRUE(grid.WideCell(81, 1).IsContinuation());
  EXPECT_EQ(grid.WideCell(82, 1), (ScreenCell{'b', 0x07}));
}

TEST(PutText, TheScreenTextOfTheTestsReadsUnicodeCells) {
  ScreenGrid grid(1);
  grid.PutText(1, 1, 0x07, "a" + kCjk + "e\xCC\x81" + kFamily + "\x01");
  grid.SetCellAt(ScreenGrid::IndexOf(8, 1), ScreenCell{0xC4, 0x07});
  EXPECT_EQ(RowText(grid, 1), "a" + kCjk + "e\xCC\x81" + kFamily + "\xE2\x98\xBA\xE2\x94\x80");
}

TEST(ClusterTableTest, NumbersAreStableAndTextComesBack) {
  // The table is shared by the whole process and other tests may have filled it already, so no
  // particular number is expected here, only that it repeats.
  ClusterTable& table = ClusterTable::Shared();
  const auto first = table.Intern("a\xCC\x88\xCC\x81", 1);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(table.Intern("a\xCC\x88\xCC\x81", 1), first);
  EXPECT_EQ(table.Text(*first), "a\xCC\x88\xCC\x81");
  EXPECT_EQ(table.Width(*first), 1);
  // A number not handed out yet reads as empty text.
  EXPECT_EQ(table.Text(table.size() + 5), "");
}

}  // namespace
}  // namespace selfdoc
