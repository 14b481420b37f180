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

}  // namespace
}  // namespace selfdoc
