/*
 * Drives a Console over a 25-row grid and checks both what lands in the cells and what the display
 * is told. Text, attributes and blank rows go straight into the grid, while the in-memory display
 * records scrolls, bells and presents. GotoXY, WhereX and WhereY count from the window's top left
 * corner; Cursor and PlaceCursor count from the screen's, so tests with a window often check both.
 * A scroll note holds the first row, the last row and the direction, -1 for up and 1 for down.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_text.h"
#include "support/scripted_backend.h"

namespace selfdoc {
namespace {

using Scroll = MemoryDisplay::ScrollNote;

class ConsoleTest : public ::testing::Test {
 protected:
  // Row y holds "row y" in attribute 07h.
  void NumberRows() {
    // The cells are set directly, past the console, so the cursor stays put and no scroll is
    // noted. Only the label's own cells are written; the rest of the row keeps what it had.
    for (int y = 1; y <= grid.rows(); ++y) {
      const std::string text = "row " + std::to_string(y);
      for (std::size_t i = 0; i < text.size(); ++i) {
        grid.SetCellAt(ScreenGrid::IndexOf(static_cast<int>(i) + 1, y), ScreenCell{static_cast<std::uint8_t>(text[i]), 0x07});
      }
    }
  }

  // The order matters: members are built as declared, and the console is given both the grid and
  // the display. GoogleTest makes a new fixture for each test, so the recorded counts start
  // afresh.
  MemoryDisplay display;
  ScreenGrid grid{25};
  Console console{grid, display};
};

TEST_F(ConsoleTest, WritesAtTheCursorInTheCurrentAttribute) {
  console.GotoXY(10, 3);
  console.SetAttr(0x1E);
  console.Write("abc");
  // The cells on either side are included to show that neither text nor attribute spills over.
  EXPECT_TRUE(TextAt(grid, 9, 3, " abc "));
  EXPECT_TRUE(AttrsAt(grid, 9, 3, {{'.', 0x07}, {'y', 0x1E}}, ".yyy."));
  EXPECT_EQ(console.WhereX(), 13);
  EXPECT_EQ(console.WhereY(), 3);
  EXPECT_EQ(console.Cursor().x, 13);
}

TEST_F(ConsoleTest, LineEndsGoToColumnOneOfTheNextRow) {
  console.GotoXY(5, 2);
  console.Write("ab\r\ncd");
  console.WriteLine("ef");
  // The carriage return lets h overwrite g in column 1. The LF then goes down from column 2, so i
  // lands there and the cursor ends in column 3.
  console.Write("g\rh\ni");
  // A lone LF goes down and keeps the column.
  EXPECT_TRUE(RowsEqual(grid, 1, {"", "    ab", "cdef", "h", " i"}));
  EXPECT_EQ(console.WhereX(), 3);
  EXPECT_EQ(console.WhereY(), 5);
}

TEST_F(ConsoleTest, TextPastColumn80WrapsToTheNextRow) {
  console.GotoXY(78, 5);
  console.Write("abcde");
  EXPECT_TRUE(TextAt(grid, 78, 5, "abc"));
  EXPECT_TRUE(RowsEqual(grid, 6, {"de"}));
  EXPECT_EQ(console.WhereX(), 3);
  EXPECT_EQ(console.WhereY(), 6);
}

TEST_F(ConsoleTest, WritingPastTheLastRowScrollsTheWholeScreen) {
  NumberRows();
  console.SetAttr(0x1F);
  console.GotoXY(1, 25);
  // "last" replaces only the first four cells of "row 25", hence "last25". The line end on the
  // bottom row then moves everything up one row and drops row 1.
  console.Write("last\r\nnew");
  EXPECT_TRUE(RowsEqual(grid, 1, {"row 2"}));
  EXPECT_TRUE(RowsEqual(grid, 23, {"row 24", "last25", "new"}));
  EXPECT_TRUE(RectHasAttr(grid, 4, 25, 80, 25, 0x1F));  // the row that came in
  EXPECT_EQ(display.scrolls, (std::vector<Scroll>{{1, 25, -1}}));
  EXPECT_EQ(console.WhereY(), 25);
}

// The wrap comes as soon as column 80 is filled, not with the next character, so x has already
// moved up to row 24 when Write returns.
TEST_F(ConsoleTest, WritingTheLastCellOfTheWindowScrollsIt) {
  console.GotoXY(80, 25);
  console.Write("x");
  EXPECT_TRUE(TextAt(grid, 80, 24, "x"));
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 25);
  EXPECT_EQ(display.scrolls.size(), 1u);
}

TEST_F(ConsoleTest, ScrollStaysInsideTheWindow) {
  NumberRows();
  console.SetWindow(5, 10);
  EXPECT_EQ(console.WindowTop(), 5);
  EXPECT_EQ(console.WindowBottom(), 10);
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 1);
  EXPECT_EQ(console.Cursor().y, 5);
  console.GotoXY(1, 6);  // the window's last row
  console.Write("one\r\ntwo");
  // Row 5 is lost, rows 6 to 10 move up one, and rows 4 and 11 stay. "one" overwrote the start of
  // "row 10" before the scroll.
  EXPECT_TRUE(RowsEqual(grid, 3, {"row 3", "row 4", "row 6", "row 7", "row 8", "row 9", "one 10", "two", "row 11"}));
  EXPECT_EQ(display.scrolls, (std::vector<Scroll>{{5, 10, -1}}));
}

TEST_F(ConsoleTest, GotoXYIsRelativeToTheWindowAndIgnoresPlacesOutsideIt) {
  console.SetWindow(3, 22);
  console.GotoXY(7, 4);
  EXPECT_EQ(console.Cursor().y, 6);
  EXPECT_EQ(console.WhereY(), 4);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {81, 1}, {1, 0}, {1, 21}, {-5, -5}}) {
    console.GotoXY(x, y);
    EXPECT_EQ(console.WhereX(), 7) << x << "," << y;
    EXPECT_EQ(console.WhereY(), 4) << x << "," << y;
  }
  console.GotoXY(80, 20);
  EXPECT_EQ(console.Cursor().y, 22);
}

// Each edge is clamped to the grid, and a bottom above the top is raised to it, so a window has at
// least one row.
TEST_F(ConsoleTest, SetWindowIsKeptInsideTheGrid) {
  console.SetWindow(20, 40);
  EXPECT_EQ(console.WindowTop(), 20);
  EXPECT_EQ(console.WindowBottom(), 25);
  console.SetWindow(-3, 0);
  EXPECT_EQ(console.WindowTop(), 1);
  EXPECT_EQ(console.WindowBottom(), 1);
  console.SetWindow(10, 5);
  EXPECT_EQ(console.WindowTop(), 10);
  EXPECT_EQ(console.WindowBottom(), 10);
  console.ResetWindow();
  EXPECT_EQ(console.WindowTop(), 1);
  EXPECT_EQ(console.WindowBottom(), 25);
}

TEST_F(ConsoleTest, ClearBlanksTheWindowOnlyInTheCurrentAttribute) {
  NumberRows();
  console.SetWindow(2, 3);
  console.SetAttr(0x4E);
  console.GotoXY(5, 2);
  console.Clear();
  EXPECT_TRUE(RowsEqual(grid, 1, {"row 1", "", "", "row 4"}));
  EXPECT_TRUE(RectHasAttr(grid, 1, 2, 80, 3, 0x4E));
  EXPECT_TRUE(RectHasAttr(grid, 1, 4, 80, 4, 0x07));
  // Clearing also sends the cursor home to the window's first cell, which is screen row 2 here.
  EXPECT_EQ(console.Cursor().x, 1);
  EXPECT_EQ(console.Cursor().y, 2);
}

TEST_F(ConsoleTest, InsertLineMovesTheRowsBelowDownInsideTheWindow) {
  NumberRows();
  console.SetWindow(2, 24);
  console.SetAttr(0x1F);
  console.GotoXY(1, 1);  // row 2
  console.InsertLine();
  EXPECT_TRUE(RowsEqual(grid, 1, {"row 1", "", "row 2", "row 3"}));
  EXPECT_TRUE(RowsEqual(grid, 23, {"row 22", "row 23", "row 25"}));  // row 24 lost, row 25 outside
  // The row that opens takes the current attribute, not that of the row it pushed down.
  EXPECT_TRUE(RectHasAttr(grid, 1, 2, 80, 2, 0x1F));
  EXPECT_EQ(display.scrolls, (std::vector<Scroll>{{2, 24, 1}}));
  EXPECT_EQ(console.WhereY(), 1);
}

TEST_F(ConsoleTest, DeleteLineMovesTheRowsBelowUpInsideTheWindow) {
  NumberRows();
  console.SetWindow(2, 24);
  console.SetAttr(0x1F);
  console.GotoXY(3, 1);  // row 2
  console.DeleteLine();
  EXPECT_TRUE(RowsEqual(grid, 1, {"row 1", "row 3", "row 4"}));
  // The blank row comes in at the window's bottom, row 24, so row 25 must not move up.
  EXPECT_TRUE(RowsEqual(grid, 22, {"row 23", "row 24", "", "row 25"}));
  EXPECT_TRUE(RectHasAttr(grid, 1, 24, 80, 24, 0x1F));
  EXPECT_EQ(display.scrolls, (std::vector<Scroll>{{2, 24, -1}}));
}

TEST_F(ConsoleTest, InsertOrDeleteOnTheLastRowOnlyBlanksIt) {
  NumberRows();
  console.SetWindow(2, 24);
  console.GotoXY(1, 23);
  console.InsertLine();
  EXPECT_TRUE(RowsEqual(grid, 23, {"row 23", "", "row 25"}));
  // Puts the label back on row 24, so that DeleteLine has something to blank.
  NumberRows();
  console.DeleteLine();
  EXPECT_TRUE(RowsEqual(grid, 23, {"row 23", "", "row 25"}));
  EXPECT_TRUE(display.scrolls.empty());  // nothing moved
}

TEST_F(ConsoleTest, PlaceCursorAndShapeAreWholeScreen) {
  console.SetWindow(5, 10);
  console.PlaceCursor(40, 20);
  console.SetCursorShape(0, 0);
  EXPECT_EQ(console.Cursor(), (CursorState{40, 20, 0, 0}));
  console.Present();
  EXPECT_EQ(display.presentCount, 1);
  EXPECT_EQ(display.lastCursor, (CursorState{40, 20, 0, 0}));
  // Writing starts again inside the window.
  console.Write("x");
  // The cursor was left on row 20, below the window. The write brings it to the window's last row,
  // 10, and keeps column 40.
  EXPECT_TRUE(TextAt(grid, 40, 10, "x"));
}

TEST_F(ConsoleTest, GridResizedMakesTheWindowTheWholeScreen) {
  console.SetWindow(3, 10);
  grid.resize(43);
  console.GridResized();
  EXPECT_EQ(console.WindowTop(), 1);
  EXPECT_EQ(console.WindowBottom(), 43);
  console.GotoXY(1, 43);
  console.Write("bottom");
  EXPECT_TRUE(RowsEqual(grid, 43, {"bottom"}));
}

TEST_F(ConsoleTest, PresentShowsTheGridAsItStands) {
  console.Write("hello");
  console.Present();
  EXPECT_TRUE(GridsEqual(grid, display.lastPresented));
  EXPECT_EQ(display.lastCursor.x, 6);
}

TEST_F(ConsoleTest, BellRingsInsteadOfWriting) {
  console.Write("a\ab");
  EXPECT_EQ(display.bellCount, 1);
  // The bell takes no cell, so b follows a directly.
  EXPECT_TRUE(RowsEqual(grid, 1, {"ab"}));
}

}  // namespace
}  // namespace selfdoc
