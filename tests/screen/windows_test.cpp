/*
 * Drives a Windows object against the fixture's in-memory screen and compares the resulting cells
 * and cursor with copies taken beforehand. Rectangles are saved to and restored from a buffer, and
 * the window tests build on the same idea: opening remembers the covered cells and the cursor,
 * closing puts them back, last opened first. The tests share the screen through windows(), grid()
 * and Cursor(), so a test that needs the earlier picture copies the grid by value before changing
 * it.
 */
#include <string>
#include <vector>

#include "screen/windows.h"
#include "screen_fixture.h"

namespace selfdoc {
namespace {

class WindowsTest : public ScreenTest {
 protected:
  Windows& windows() { return screen.windows; }

  // Every cell different, so that a cell restored to the wrong place shows.
  void FillPattern() {
    // Along a row the character goes up by one and the attribute by three. Down a diagonal, where
    // x + y stays the same and the character repeats, the attribute still differs. Cell (1, 1) is
    // '#' with attribute 4.
    for (int y = 1; y <= grid().rows(); ++y) {
      for (int x = 1; x <= ScreenGrid::kColumns; ++x) {
        grid().SetCellAt(ScreenGrid::IndexOf(x, y),
                         ScreenCell{static_cast<std::uint8_t>('!' + (x + y) % 90), static_cast<TextAttr>(x * 3 + y)});
      }
    }
  }

  // Asks the console directly, so the window tests do not depend on GetCursorState for their
  // expected values.
  CursorState Cursor() const { return screen.console.Cursor(); }
};

TEST_F(WindowsTest, SaveAndRestoreARectangle) {
  FillPattern();
  const ScreenGrid before = grid();
  std::vector<ScreenCell> buffer;
  windows().SaveRect({5, 3, 9, 6}, buffer);
  // Five columns by four rows. An assertion that stops the test, because the indexes below would
  // run past a shorter buffer.
  ASSERT_EQ(buffer.size(), 20u);
  // Row after row, each from its left cell.
  EXPECT_EQ(buffer[0], before.Cell(5, 3));
  EXPECT_EQ(buffer[4], before.Cell(9, 3));
  EXPECT_EQ(buffer[5], before.Cell(5, 4));
  EXPECT_EQ(buffer[19], before.Cell(9, 6));
  // Wipes the screen to blanks with attribute 0, so the pattern can only come back out of the
  // buffer. The last three checks look just left, right and below the rectangle for cells written
  // beyond its edges.
  screen.video.ClearRect({1, 1, 80, 25}, 0, 0);
  windows().RestoreRect({5, 3, 9, 6}, buffer);
  for (int y = 3; y <= 6; ++y) {
    for (int x = 5; x <= 9; ++x) EXPECT_EQ(grid().Cell(x, y), before.Cell(x, y)) << x << "," << y;
  }
  EXPECT_EQ(grid().Cell(4, 3), (ScreenCell{' ', 0x00}));
  EXPECT_EQ(grid().Cell(10, 6), (ScreenCell{' ', 0x00}));
  EXPECT_EQ(grid().Cell(5, 7), (ScreenCell{' ', 0x00}));
}

TEST_F(WindowsTest, SaveRectWithRowsUpsideDownCopiesNothing) {
  // Starts with three cells, so that an empty buffer afterwards proves SaveRect discards the old
  // contents even when it has nothing to copy.
  std::vector<ScreenCell> buffer(3);
  windows().SaveRect({1, 5, 10, 4}, buffer);
  EXPECT_TRUE(buffer.empty());
  const ScreenGrid before = grid();
  windows().RestoreRect({1, 5, 10, 4}, std::vector<ScreenCell>(10, ScreenCell{'x', 0x1F}));
  EXPECT_TRUE(GridsEqual(before, grid()));
}

TEST_F(WindowsTest, RestoreRectFromAShortBufferWritesOnlyWhatItHolds) {
  // The rectangle needs 20 cells and gets 12: ten fill row 1, two start row 2, and the other eight
  // positions keep their blanks.
  windows().RestoreRect({1, 1, 10, 2}, std::vector<ScreenCell>(12, ScreenCell{'x', 0x1F}));
  EXPECT_TRUE(RowsEqual(grid(), 1, {"xxxxxxxxxx", "xx"}));
}

// One cell as SaveRect copies it.
ScreenCell SavedCell(const Windows& windows, int x, int y) {
  std::vector<ScreenCell> cell;
  windows.SaveRect({x, y, x, y}, cell);
  // at() throws if SaveRect copied nothing, so the test fails instead of reading past an empty
  // vector.
  return cell.at(0);
}

TEST_F(WindowsTest, SaveRectOfOneCell) {
  screen.video.PutString(10, 3, 0x1E, "abc");
  EXPECT_EQ(SavedCell(windows(), 11, 3).ch, 'b');
  EXPECT_EQ(SavedCell(windows(), 12, 3).ch, 'c');
  EXPECT_EQ(SavedCell(windows(), 12, 3).attr, 0x1E);
  // Column 13 lies just after "abc", which fills columns 10 to 12, and still has the screen's
  // starting attribute.
  EXPECT_EQ(SavedCell(windows(), 13, 3).ch, ' ');
  EXPECT_EQ(SavedCell(windows(), 13, 3).attr, 0x07);
  // A byte above 127 comes back as the same byte.
  screen.video.PutString(1, 1, 0x07, "\xDB");
  EXPECT_EQ(SavedCell(windows(), 1, 1).ch, 0xDB);
  // Outside the grid reads as a blank.
  EXPECT_EQ(SavedCell(windows(), 1, 40).ch, ' ');
}

TEST_F(WindowsTest, FillRectWholeRowsAndOneColumn) {
  // The colours go in as foreground, then background: 14 on 1 gives 0x1E, and 0 on 7 below gives
  // 0x70. Filling up to column 80 must not spill into row 4.
  windows().FillRect({1, 2, 80, 3}, 14, 1, '#');
  EXPECT_TRUE(RowsEqual(grid(), 1, {"", std::string(80, '#'), std::string(80, '#'), ""}));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 2, 80, 3, 0x1E));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 4, 80, 4, 0x07));

  windows().FillRect({5, 10, 5, 12}, 0, 7, '|');
  EXPECT_TRUE(RowsEqual(grid(), 9, {"", "    |", "    |", "    |", ""}));
  EXPECT_TRUE(RectHasAttr(grid(), 5, 10, 5, 12, 0x70));
  EXPECT_TRUE(RectHasAttr(grid(), 4, 10, 4, 12, 0x07));
  EXPECT_TRUE(RectHasAttr(grid(), 6, 10, 6, 12, 0x07));
}

TEST_F(WindowsTest, OpenAndCloseRestoreCellsAndCursor) {
  FillPattern();
  const ScreenGrid before = grid();
  // The position and shape to be remembered. They are changed again while the window is open, so
  // only a real restore brings them back.
  windows().PlaceCursor(30, 12);
  windows().SetCursorShape(6, 7);
  windows().OpenWindow({8, 6, 72, 20}, 15, 1, 2);
  EXPECT_EQ(windows().WindowCount(), 1);
  // The framed window, and the cursor not moved.
  EXPECT_TRUE(RectHasAttr(grid(), 8, 6, 72, 20, 0x1F));
  // The frame stands one column inside the rectangle: its corners are in columns 9 and 71, with a
  // blank margin in columns 8 and 72.
  EXPECT_TRUE(TextAt(grid(), 8, 6, " ╔"));
  EXPECT_TRUE(TextAt(grid(), 71, 20, "╝ "));
  EXPECT_EQ(Cursor(), (CursorState{30, 12, 6, 7}));

  windows().PlaceCursor(9, 7);
  windows().HideCursor();
  windows().CloseWindow();
  EXPECT_EQ(windows().WindowCount(), 0);
  EXPECT_TRUE(GridsEqual(before, grid()));
  EXPECT_EQ(Cursor(), (CursorState{30, 12, 6, 7}));
}

TEST_F(WindowsTest, AWindowOpenedWithTheCursorHiddenLeavesItHidden) {
  windows().HideCursor();
  windows().OpenWindow({10, 5, 40, 10}, 0, 7, 1);
  // Being hidden is part of the saved cursor, so showing it inside the window must not outlast the
  // window.
  windows().ShowCursor();
  windows().CloseWindow();
  EXPECT_TRUE(Cursor().hidden());
}

TEST_F(WindowsTest, NestedWindowsCloseInReverseOrder) {
  FillPattern();
  const ScreenGrid before = grid();
  windows().OpenWindow({5, 5, 30, 15}, 15, 1, 1);
  const ScreenGrid withFirst = grid();
  // Overlaps the first window in columns 20 to 30 and rows 10 to 15, so closing it has to bring
  // back a piece of that window as well as the pattern.
  windows().OpenWindow({20, 10, 60, 20}, 15, 4, 2);
  windows().CloseWindow();
  EXPECT_TRUE(GridsEqual(withFirst, grid()));
  windows().CloseWindow();
  EXPECT_TRUE(GridsEqual(before, grid()));
}

TEST_F(WindowsTest, CloseWindowOnAnEmptyStackDoesNothing) {
  FillPattern();
  const ScreenGrid before = grid();
  windows().PlaceCursor(3, 4);
  windows().CloseWindow();
  EXPECT_EQ(windows().WindowCount(), 0);
  EXPECT_TRUE(GridsEqual(before, grid()));
  EXPECT_EQ(Cursor().x, 3);
  EXPECT_EQ(Cursor().y, 4);
}

TEST_F(WindowsTest, AnEleventhWindowIsRefusedWithoutHarm) {
  FillPattern();
  const ScreenGrid before = grid();
  std::vector<ScreenGrid> stages;
  for (int i = 0; i < Windows::kMaxWindows; ++i) {
    // stages[i] is the screen just before window i + 1 covers it, which is what closing that
    // window must bring back.
    stages.push_back(grid());
    windows().OpenWindow({1 + i, 1 + i, 20 + i, 10 + i}, 15, static_cast<std::uint8_t>(i % 8), 1);
  }
  ASSERT_EQ(windows().WindowCount(), 10);
  const ScreenGrid full = grid();
  // Refused opens are still counted, so the next two closes are matched to them. Without that
  // count, a caller that pairs its opens and closes would close somebody else's window.
  windows().OpenWindow({40, 12, 70, 22}, 14, 4, 2);
  windows().OpenWindow({41, 13, 71, 23}, 14, 4, 2);
  EXPECT_EQ(windows().WindowCount(), 10);
  EXPECT_TRUE(GridsEqual(full, grid()));  // nothing drawn
  // The two refused windows' closes do nothing.
  windows().CloseWindow();
  windows().CloseWindow();
  EXPECT_EQ(windows().WindowCount(), 10);
  EXPECT_TRUE(GridsEqual(full, grid()));
  // The ten real ones close as they were opened.
  for (int i = Windows::kMaxWindows - 1; i >= 0; --i) {
    windows().CloseWindow();
    EXPECT_TRUE(GridsEqual(stages[static_cast<std::size_t>(i)], grid())) << "closing window " << i + 1;
  }
  EXPECT_TRUE(GridsEqual(before, grid()));
  // And the stack works again afterwards.
  windows().OpenWindow({2, 2, 10, 5}, 15, 1, 1);
  EXPECT_EQ(windows().WindowCount(), 1);
}

TEST_F(WindowsTest, ShowCursorUsesTheNormalShapeOfTheBuffer) {
  windows().ShowCursor();
  EXPECT_EQ(Cursor().start, 6);
  EXPECT_EQ(Cursor().end, 7);
  EXPECT_EQ(windows().CursorStartLine(), 6);
  windows().HideCursor();
  EXPECT_TRUE(Cursor().hidden());

  scripted.adapter.SetMode(7);
  Start();
  windows().ShowCursor();
  EXPECT_EQ(windows().CursorStartLine(), 12);
  EXPECT_EQ(Cursor().start, 12);
  EXPECT_EQ(Cursor().end, 13);
}

TEST_F(WindowsTest, GetCursorStateReadsWholeScreenPositionAndShape) {
  windows().PlaceCursor(17, 23);
  windows().SetCursorShape(0x1C, 0x2D);  // only the low four bits read back
  int x = 0;
  int y = 0;
  std::uint8_t start = 0;
  std::uint8_t end = 0;
  windows().GetCursorState(x, y, start, end);
  EXPECT_EQ(x, 17);
  EXPECT_EQ(y, 23);
  EXPECT_EQ(start, 0x0C);
  EXPECT_EQ(end, 0x0D);
}

TEST_F(WindowsTest, CursorToUsesConsoleWindowCoordinates) {
  // WhereX and WhereY answer relative to this window, GetCursorState in rows of the whole screen:
  // 3 + 2 - 1 = 4.
  screen.console.SetWindow(3, 22);
  screen.console.GotoXY(5, 2);
  EXPECT_EQ(screen.console.WhereX(), 5);
  EXPECT_EQ(screen.console.WhereY(), 2);
  int x = 0;
  int y = 0;
  std::uint8_t start = 0;
  std::uint8_t end = 0;
  windows().GetCursorState(x, y, start, end);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 4);  // row 2 of a window that starts at row 3
}

}  // namespace
}  // namespace selfdoc
