// Whole-row moves and fills of the grid, which the console's scrolling uses:
// overlapping ranges in both directions, and ranges that run off the grid; and
// the count of writes that fall outside it.

#include "platform/screen_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace selfdoc {
namespace {

// A grid whose row y holds the letter 'a' + y - 1 in every cell.
ScreenGrid Lettered(int rows) {
  ScreenGrid grid(rows);
  for (int y = 1; y <= rows; ++y) grid.FillRow(y, ScreenCell{static_cast<std::uint8_t>('a' + y - 1), 0x07});
  return grid;
}

// Each row as its first cell's letter; the rows must be uniform.
std::string RowLetters(const ScreenGrid& grid) {
  std::string letters;
  for (int y = 1; y <= grid.rows(); ++y) {
    const ScreenCell first = grid.Cell(1, y);
    for (int x = 2; x <= ScreenGrid::kColumns; ++x) {
      if (!(grid.Cell(x, y) == first)) return "row " + std::to_string(y) + " is not uniform";
    }
    letters.push_back(static_cast<char>(first.ch));
  }
  return letters;
}

struct MoveCase {
  const char* name;
  int from, to, count;
  const char* expected;  // rows of a 6-row grid "abcdef" afterwards
};

class MoveRowsTest : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveRowsTest, MovesWholeRows) {
  ScreenGrid grid = Lettered(6);
  grid.MoveRows(GetParam().from, GetParam().to, GetParam().count);
  EXPECT_EQ(RowLetters(grid), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveRowsTest,
    testing::Values(MoveCase{"UpOverlapping", 3, 2, 4, "acdeff"}, MoveCase{"DownOverlapping", 2, 3, 4, "abbcde"},
                    MoveCase{"UpByTwo", 3, 1, 4, "cdefef"}, MoveCase{"NothingToMove", 2, 3, 0, "abcdef"},
                    MoveCase{"SourcePastTheEnd", 5, 1, 4, "efcdef"}, MoveCase{"TargetPastTheEnd", 1, 4, 5, "abcabc"},
                    MoveCase{"SourceAboveTheTop", -1, 1, 4, "ababef"}, MoveCase{"TargetAboveTheTop", 1, -1, 5, "cdedef"},
                    MoveCase{"WhollyOutside", 7, 1, 3, "abcdef"}, MoveCase{"OntoItself", 2, 2, 3, "abcdef"}),
    [](const testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

TEST(ScreenGrid, FillRowOutsideTheGridChangesNothing) {
  ScreenGrid grid = Lettered(3);
  grid.FillRow(0, ScreenCell{'x', 0x70});
  grid.FillRow(4, ScreenCell{'x', 0x70});
  EXPECT_EQ(RowLetters(grid), "abc");
  grid.FillRow(2, ScreenCell{'x', 0x70});
  EXPECT_EQ(RowLetters(grid), "axc");
  EXPECT_EQ(grid.Cell(80, 2).attr, 0x70);
}

TEST(ScreenGrid, WritesOutsideTheGridAreDroppedAndCounted) {
  ScreenGrid grid = Lettered(3);
  grid.SetCellAt(ScreenGrid::IndexOf(1, 4), ScreenCell{'x', 0x70});
  grid.SetCharAt(-1, 'x');
  grid.SetAttrAt(ScreenGrid::IndexOf(81, 3), 0x70);  // past the last cell
  EXPECT_EQ(RowLetters(grid), "abc");
  EXPECT_EQ(grid.droppedWrites(), 3);
  grid.SetCellAt(ScreenGrid::IndexOf(80, 3), ScreenCell{'c', 0x07});
  EXPECT_EQ(grid.droppedWrites(), 3) << "a write inside is not counted";
}

// A grid of 6 rows with a strip to column 90: row y's strip holds 'A' + y - 1,
// and the odd rows are wide.
ScreenGrid WideLettered() {
  ScreenGrid grid = Lettered(6);
  grid.SetWideColumns(90);
  for (int y = 1; y <= 6; ++y) {
    for (int x = 81; x <= 90; ++x) grid.SetWideCell(x, y, ScreenCell{static_cast<std::uint8_t>('A' + y - 1), 0x07});
    grid.SetWideRow(y, y % 2 == 1);
  }
  return grid;
}

// Each row's strip as its letter, lower case where the row is not wide.
std::string StripLetters(const ScreenGrid& grid) {
  std::string letters;
  for (int y = 1; y <= grid.rows(); ++y) {
    const ScreenCell first = grid.WideCell(81, y);
    for (int x = 82; x <= grid.wideColumns(); ++x) {
      if (!(grid.WideCell(x, y) == first)) return "strip " + std::to_string(y) + " is not uniform";
    }
    const char letter = static_cast<char>(first.ch);
    letters.push_back(grid.WideRow(y) ? letter : static_cast<char>(letter - 'A' + 'a'));
  }
  return letters;
}

TEST_P(MoveRowsTest, MovesTheStripsAndWideMarksWithTheirRows) {
  ScreenGrid grid = WideLettered();
  grid.MoveRows(GetParam().from, GetParam().to, GetParam().count);
  std::string expected;
  for (const char row : std::string(GetParam().expected)) {
    expected.push_back((row - 'a') % 2 == 0 ? static_cast<char>(row - 'a' + 'A') : row);
  }
  EXPECT_EQ(RowLetters(grid), GetParam().expected);
  EXPECT_EQ(StripLetters(grid), expected);
}

TEST(ScreenGrid, TheWideStrip) {
  ScreenGrid grid = WideLettered();
  EXPECT_EQ(grid.wideColumns(), 90);
  EXPECT_EQ(StripLetters(grid), "AbCdEf");
  // Outside the strip: a blank cell read, a write dropped.
  grid.SetWideCell(80, 1, ScreenCell{'x', 0x70});
  grid.SetWideCell(91, 1, ScreenCell{'x', 0x70});
  grid.SetWideCell(81, 7, ScreenCell{'x', 0x70});
  EXPECT_EQ(grid.Cell(80, 1).ch, 'a');
  EXPECT_EQ(grid.WideCell(91, 1), ScreenCell{});
  EXPECT_EQ(StripLetters(grid), "AbCdEf");
  // A row filled whole is no longer wide; its strip stays for when it is.
  grid.FillRow(3, ScreenCell{'x', 0x07});
  EXPECT_EQ(StripLetters(grid), "AbcdEf");
  // More rows keep the strips there were; new rows are blank, not wide.
  grid.resize(7);
  EXPECT_EQ(StripLetters(grid).substr(0, 6), "AbcdEf");
  EXPECT_FALSE(grid.WideRow(7));
  EXPECT_EQ(grid.WideCell(85, 7), ScreenCell{});
  // A new width blanks the strip and marks no row; 80 or less is none.
  grid.SetWideColumns(100);
  EXPECT_EQ(grid.wideColumns(), 100);
  EXPECT_FALSE(grid.WideRow(1));
  EXPECT_EQ(grid.WideCell(81, 1), ScreenCell{});
  grid.SetWideColumns(60);
  EXPECT_EQ(grid.wideColumns(), ScreenGrid::kColumns);
  grid.SetWideRow(1, true);
  EXPECT_FALSE(grid.WideRow(1)) << "no strip, no wide row";
  EXPECT_EQ(grid.droppedWrites(), 0) << "strip writes are not grid writes";
}

}  // namespace
}  // namespace selfdoc
