// Where the entry menu puts 1 to 56 entries, and how Left and Right move
// between its columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_layout.h"

namespace selfdoc {
namespace {

struct ColumnSpan {
  int x;
  int firstRow;
  int lastRow;
  int entries;
  friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

void PrintTo(const ColumnSpan& c, std::ostream* os) {
  *os << "{x " << c.x << ", rows " << c.firstRow << ".." << c.lastRow << ", " << c.entries << " entries}";
}

// The columns as the entries' positions give them, in the order of the entries.
std::vector<ColumnSpan> Columns(const MenuLayout& layout, int count) {
  std::vector<ColumnSpan> columns;
  for (int s = 1; s <= count; ++s) {
    const EntryPlace at = EntryPosition(layout, s);
    if (columns.empty() || columns.back().x != at.x) {
      columns.push_back({at.x, at.y, at.y, 1});
    } else {
      EXPECT_EQ(at.y, columns.back().lastRow + 1) << "entry " << s << " follows the one above";
      columns.back().lastRow = at.y;
      ++columns.back().entries;
    }
  }
  return columns;
}

struct LayoutCase {
  int count;
  int width;
  int y0;
  std::vector<ColumnSpan> columns;
};

TEST(MenuLayout, EntriesStandInOneTwoOrThreeColumns) {
  const std::vector<LayoutCase> cases = {
      {1, 10, 13, {{36, 14, 14, 1}}},
      {2, 9, 12, {{37, 13, 14, 2}}},
      {6, 10, 10, {{36, 11, 16, 6}}},
      {7, 10, 11, {{36, 12, 18, 7}}},
      {15, 40, 7, {{21, 8, 22, 15}}},
      {16, 11, 7, {{36, 8, 23, 16}}},
      {17, 10, 10, {{16, 11, 19, 9}, {56, 11, 18, 8}}},
      {30, 40, 7, {{1, 8, 22, 15}, {41, 8, 22, 15}}},
      {31, 10, 7, {{16, 8, 23, 16}, {56, 8, 22, 15}}},
      {32, 39, 7, {{2, 8, 23, 16}, {42, 8, 23, 16}}},
      {33, 20, 9, {{7, 10, 20, 11}, {31, 10, 20, 11}, {55, 10, 20, 11}}},
      {34, 10, 8, {{12, 9, 20, 12}, {36, 9, 19, 11}, {60, 9, 19, 11}}},
      {56, 22, 5, {{6, 6, 24, 19}, {30, 6, 24, 19}, {54, 6, 23, 18}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " entries of " + std::to_string(c.width));
    const MenuLayout layout = WorkOutMenuLayout(c.count, c.width);
    EXPECT_EQ(layout.y0, c.y0);
    EXPECT_EQ(layout.columns, static_cast<int>(c.columns.size()));
    EXPECT_EQ(Columns(layout, c.count), c.columns);
    // Every entry stays on the screen's 80 columns and off the frame's rows.
    for (int s = 1; s <= c.count; ++s) {
      const EntryPlace at = EntryPosition(layout, s);
      EXPECT_GE(at.x, 1);
      EXPECT_LE(at.x + c.width - 1, 80) << "entry " << s;
      EXPECT_GE(at.y, 2);
      EXPECT_LE(at.y, 24);
    }
  }
}

struct MoveCase {
  int count;
  int from;
  int left;
  int right;
};

TEST(MenuLayout, LeftAndRightKeepTheRowWithinTheEntries) {
  const std::vector<MoveCase> cases = {
      {6, 3, 3, 3},      // one column: nowhere to go
      {17, 2, 11, 11},   // two columns of 9 and 8: alike both ways
      {17, 11, 2, 2},
      {17, 9, 17, 17},   // column 2 has no ninth row: its last entry
      {34, 12, 34, 24},  // 12, 11, 11: Left wraps to column 3 (35, cut back), Right has no row 12 in column 2
      {34, 1, 24, 13},
      {34, 13, 1, 24},
      {34, 24, 13, 1},
      {34, 34, 23, 11},
      {56, 19, 56, 38},  // 19, 19, 18
      {56, 38, 19, 56},
      {56, 56, 37, 18},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " entries, from " + std::to_string(c.from));
    const MenuLayout layout = WorkOutMenuLayout(c.count, 10);
    EXPECT_EQ(ColumnLeft(layout, c.from, c.count), c.left);
    EXPECT_EQ(ColumnRight(layout, c.from, c.count), c.right);
  }
}

}  // namespace
}  // namespace selfdoc
