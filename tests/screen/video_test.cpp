/*
 * Checks the drawing routines by what they leave in the character grid: cells, attributes and the
 * neighbours that must stay as they were. The first tests take the two helpers for attributes and
 * repeated characters, whose byte arithmetic explains several edge cases of the box and clearing
 * tests further down. Then come runs of cells, rectangles, boxes, frames and centred text,
 * including runs that cross a row or leave the grid. The last tests change the scripted adapter or
 * count display calls to check colour detection, the choice of buffer and the blink switch.
 * Coordinates count from 1, and rectangles are given as left, top, right, bottom with both edges
 * included.
 */
#include <string>
#include <vector>

#include "screen/video.h"
#include "screen_fixture.h"

namespace selfdoc {
namespace {

struct AttrCase {
  std::uint8_t fg, bg;
  TextAttr expected;
};

// The attribute is the background times 16, combined with the foreground by OR and kept to a byte.
// A background of 8 therefore sets the top bit: 80h with 7 gives 87h.
TEST(MakeAttrTest, CombinesBackgroundAndForeground) {
  const std::vector<AttrCase> cases = {
      {15, 1, 0x1F}, {0, 7, 0x70}, {14, 0, 0x0E}, {7, 8, 0x87},
      {16, 1, 0x10},  // fg is not masked: 16 ORs into the background nibble
      {0, 16, 0x00},  // bg * 16 kept to 8 bits
  };
  for (const AttrCase& c : cases) {
    EXPECT_EQ(MakeAttr(c.fg, c.bg), c.expected) << "fg " << int(c.fg) << " bg " << int(c.bg);
  }
}

struct RepeatCase {
  int count;
  std::size_t length;
};

// The count is cut to a byte before it is compared with 80. That is why 256 gives no copy at all
// while 81 and -1, which becomes 255, give one.
TEST(RepeatCharTest, CountsAboveEightyGiveOneCopy) {
  const std::vector<RepeatCase> cases = {
      {0, 0}, {1, 1}, {79, 79}, {80, 80}, {81, 1}, {255, 1},
      {-1, 1},   // a negative width arrives as 255
      {-80, 1},  // 176
      {256, 0},  // a byte: 256 is 0
  };
  for (const RepeatCase& c : cases) {
    const std::string s = RepeatChar(c.count, 'x');
    EXPECT_EQ(s, std::string(c.length, 'x')) << "count " << c.count;
  }
}

// The count comes first; a call in the other order does not compile.
template <typename First, typename Second>
concept MakesCharStrings = requires(First first, Second second) { RepeatChar(first, second); };
static_assert(MakesCharStrings<int, char>);
// int and char convert into each other silently, so this holds only as long as RepeatChar refuses
// such a conversion for its arguments.
static_assert(!MakesCharStrings<char, int>);

class VideoTest : public ScreenTest {
 protected:
  Video& video() { return screen.video; }
};

TEST_F(VideoTest, PutStringWritesCharactersAndAttribute) {
  video().PutString(10, 3, 0x1E, "abc");
  EXPECT_TRUE(TextAt(grid(), 9, 3, " abc "));
  EXPECT_TRUE(AttrsAt(grid(), 9, 3, {{'.', 0x07}, {'Y', 0x1E}}, ".YYY."));
}

// Columns 78 to 80 take "abc", and the rest goes on at column 1 of row 3 in the same attribute.
TEST_F(VideoTest, RunPastColumn80ContinuesOnNextRow) {
  video().PutString(78, 2, 0x4F, "abcdef");
  EXPECT_TRUE(TextAt(grid(), 78, 2, "abc"));
  EXPECT_TRUE(TextAt(grid(), 1, 3, "def "));
  EXPECT_TRUE(AttrsAt(grid(), 1, 3, {{'.', 0x07}, {'R', 0x4F}}, "RRR."));
}

// Rows past the bottom and above the top are both tried, for strings, attributes and characters,
// and a copy of the grid shows that nothing changed.
TEST_F(VideoTest, WritesOutsideTheGridAreDropped) {
  const ScreenGrid before = grid();
  video().PutString(1, 26, 0x1F, "below the grid");
  video().PutString(1, 0, 0x1F, "above");  // the cells before the grid's first
  video().PutAttrs(1, 30, 0x1F, 500);
  video().PutChars(1, -3, "x");
  EXPECT_TRUE(GridsEqual(before, grid()));
  // A run that starts inside and runs off the end keeps the cells inside.
  video().PutString(79, 25, 0x1F, "abcd");
  EXPECT_TRUE(TextAt(grid(), 79, 25, "ab"));
  // The last run loses its c and d. The grid doesn't grow to hold them.
  EXPECT_EQ(grid().rows(), 25);
}

TEST_F(VideoTest, PutCharsLeavesAttributesAndPutAttrsLeavesCharacters) {
  video().PutString(1, 1, 0x1F, "hello");
  video().PutChars(2, 1, "EL");
  // Covers columns 4 to 6, and the text ends at 5. Column 6 changes its attribute and stays blank,
  // since the length comes from the argument and not from the text.
  video().PutAttrs(4, 1, 0x70, 3);  // runs one cell past the text
  EXPECT_TRUE(TextAt(grid(), 1, 1, "hELlo "));
  EXPECT_TRUE(AttrsAt(grid(), 1, 1, {{'.', 0x07}, {'b', 0x1F}, {'r', 0x70}}, "bbbrrr."));
  // A length of 0 and an empty string both have to leave row 2 alone.
  video().PutAttrs(1, 2, 0x70, 0);
  video().PutString(1, 2, 0x70, "");
  EXPECT_TRUE(RectHasAttr(grid(), 1, 2, 80, 2, 0x07));
}

TEST_F(VideoTest, FillAttrCoversTheRectangleOnly) {
  video().PutString(3, 2, 0x07, "keep");
  // Foreground 14 on background 4 gives the 4Eh expected below.
  video().FillAttr({3, 2, 5, 4}, 14, 4);
  EXPECT_TRUE(RectHasAttr(grid(), 3, 2, 5, 4, 0x4E));
  EXPECT_TRUE(AttrsAt(grid(), 1, 3, {{'.', 0x07}, {'y', 0x4E}}, "..yyy."));
  EXPECT_TRUE(TextAt(grid(), 3, 2, "keep"));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 1, 80, 1, 0x07));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 5, 80, 5, 0x07));
  video().FillAttr({1, 9, 80, 8}, 15, 1);  // y1 > y2: nothing
  EXPECT_TRUE(RectHasAttr(grid(), 1, 8, 80, 9, 0x07));
}

TEST_F(VideoTest, ClearRectClampsTheRightEdgeTo80) {
  for (int y = 1; y <= 2; ++y) video().PutString(1, y, 0x07, std::string(80, 'x'));
  // Unclamped, columns 70 to 100 would be 31 cells, and the 20 that don't fit would spill into row
  // 2. That is why row 2 is filled and checked as well.
  video().ClearRect({70, 1, 100, 1}, 0, 7);
  EXPECT_TRUE(TextAt(grid(), 68, 1, "xx           "));
  EXPECT_TRUE(RectHasAttr(grid(), 70, 1, 80, 1, 0x70));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 1, 69, 1, 0x07));
  EXPECT_TRUE(TextAt(grid(), 1, 2, std::string(80, 'x')));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 2, 80, 2, 0x07));
}

TEST_F(VideoTest, ClearRectWithTheRightEdgeLeftOfTheLeftClearsOneCell) {
  video().PutString(1, 4, 0x07, "abcdef");
  // 254 is above 80, so RepeatChar gives its single copy and just the d at column 4 is cleared.
  video().ClearRect({4, 4, 1, 4}, 0, 7);  // width -2 reaches RepeatChar as 254
  EXPECT_TRUE(TextAt(grid(), 1, 4, "abc ef"));
  EXPECT_EQ(grid().Cell(4, 4).attr, 0x70);
}

// style is wider than a byte because a value outside the table of line styles counts by its low
// byte. rows holds the box alone, without the cells around it.
struct BoxCase {
  std::uint16_t style;
  std::string rows[3];
};

TEST_F(VideoTest, DrawBoxStyles) {
  const std::vector<BoxCase> cases = {
      {0, {"    ", " .. ", "    "}},
      {1, {"┌──┐", "│..│", "└──┘"}},
      {2, {"╔══╗", "║..║", "╚══╝"}},
      {3, {"╓──╖", "║..║", "╙──╜"}},
      {4, {"╒══╕", "│..│", "╘══╛"}},
      {5, {"♣♣♣♣", "♣..♣", "♣♣♣♣"}},     // any other: the low byte, 05h
      {0x12B, {"++++", "+..+", "++++"}},  // 12Bh: low byte 2Bh
      {'*', {"****", "*..*", "****"}},
  };
  for (const BoxCase& c : cases) {
    ScreenGrid& g = grid();
    // A fresh grid for each style, so that no cell of the box before can pass for one of this box.
    g = ScreenGrid(25);
    // Six dots under a box that is four wide: columns 3 and 4 show that the inside is left alone,
    // 1 and 6 that the sides don't reach past the box.
    video().PutString(1, 3, 0x07, "......");
    video().DrawBox({2, 2, 5, 4}, 15, 1, c.style);
    EXPECT_TRUE(RowsEqual(g, 2, {" " + c.rows[0], "." + c.rows[1] + ".", " " + c.rows[2]}))
        << "style " << c.style;
    // The inside is not touched.
    EXPECT_EQ(g.Cell(3, 3), (ScreenCell{'.', 0x07})) << "style " << c.style;
    EXPECT_TRUE(RectHasAttr(g, 2, 2, 5, 2, 0x1F)) << "style " << c.style;
    EXPECT_TRUE(RectHasAttr(g, 2, 3, 2, 3, 0x1F)) << "style " << c.style;
  }
}

// The smallest box with an inside, a single cell that must keep its character.
TEST_F(VideoTest, DrawBoxThreeByThreeLeavesTheMiddle) {
  video().PutString(2, 2, 0x07, "m");
  video().DrawBox({1, 1, 3, 3}, 7, 0, 1);
  EXPECT_TRUE(RowsEqual(grid(), 1, {"┌─┐", "│m│", "└─┘"}));
}

TEST_F(VideoTest, ThinBoxesEndAsTheLaterCellsSay) {
  // One row: the bottom corners overwrite the top ones.
  video().DrawBox({1, 1, 4, 1}, 7, 0, 1);
  EXPECT_TRUE(RowsEqual(grid(), 1, {"└──┘"}));
  // One column: the right-hand characters overwrite the left-hand ones; the
  // two-wide horizontal runs (width -1 as a byte) put one character.
  video().DrawBox({10, 3, 10, 5}, 7, 0, 2);
  EXPECT_TRUE(RowsEqual(grid(), 3, {"         ╗═", "         ║", "         ╝═"}));
}

TEST_F(VideoTest, DrawFrameClearsAndInsetsTheBoxByOneColumn) {
  for (int y = 1; y <= 25; ++y) video().PutString(1, y, 0x07, std::string(80, 'x'));
  // The whole rectangle is cleared in 1Fh, but the lines stand at columns 9 and 71. Columns 8 and
  // 72 stay blank as a margin, while top and bottom keep rows 6 and 20.
  video().DrawFrame({8, 6, 72, 20}, 15, 1, 2);
  EXPECT_TRUE(RectHasAttr(grid(), 8, 6, 72, 20, 0x1F));
  EXPECT_TRUE(TextAt(grid(), 7, 6, "x ╔"));
  EXPECT_TRUE(TextAt(grid(), 71, 6, "╗ x"));
  EXPECT_TRUE(TextAt(grid(), 7, 13, "x ║"));
  EXPECT_TRUE(TextAt(grid(), 71, 13, "║ x"));
  EXPECT_TRUE(TextAt(grid(), 7, 20, "x ╚"));
  // The inside runs from column 10 to 70, 61 cells, and none of the x from before may be left.
  EXPECT_TRUE(TextAt(grid(), 10, 13, std::string(61, ' ')));
  EXPECT_TRUE(TextAt(grid(), 8, 21, "x"));
  EXPECT_TRUE(TextAt(grid(), 8, 5, "x"));
  EXPECT_EQ(grid().Cell(7, 6).attr, 0x07);
  EXPECT_EQ(grid().Cell(73, 20).attr, 0x07);
}

TEST_F(VideoTest, WriteColouredCutsTo80) {
  std::string s(100, 'a');
  // z is the 80th character and N the 81st. Without the cut N would continue on row 3, which must
  // stay empty.
  s[79] = 'z';
  s[80] = 'N';
  video().WriteColoured(1, 2, 14, 0, s);
  EXPECT_TRUE(TextAt(grid(), 80, 2, "z"));
  EXPECT_TRUE(RowsEqual(grid(), 3, {""}));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 2, 80, 2, 0x0E));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 3, 80, 3, 0x07));
}

// start is the column expected for the first character. It depends on the width from left to right
// and on the text's length.
struct CenterCase {
  int left, right;
  std::string text;
  int start;
};

// The start is left plus half of what the text leaves free, rounded down: 1 to 80 with "abc"
// leaves 77, and 1 + 38 is 39. For 90 characters in 1 to 100 the length counts as 80, so 20 are
// free and the text starts at 11.
TEST_F(VideoTest, WriteCenteredStartColumns) {
  const std::vector<CenterCase> cases = {
      {1, 80, "abc", 39},
      {1, 80, "ab", 40},
      {10, 20, "abcd", 13},           // w 11: 10 + 7 div 2
      {10, 12, "abcdef", 10},         // longer than the width: from left
      {10, 15, "abcdef", 10},         // exactly the width
      {1, 80, std::string(90, 'q'), 1},
      {1, 100, std::string(90, 'q'), 11},  // centred by its first 80 characters
  };
  for (const CenterCase& c : cases) {
    grid() = ScreenGrid(25);
    video().WriteCentered(c.left, c.right, 5, 15, 4, c.text);
    const std::size_t shown = std::min<std::size_t>(c.text.size(), 80);
    // Not cut to the width and never more than 80: cell after cell from the
    // start, past column 80 on the next row.
    const long first = ScreenGrid::IndexOf(c.start, 5);
    std::string written;
    // Reads by linear index and not by row, since the 80 characters that start at column 11 end at
    // column 10 of row 6.
    for (long i = 0; i < static_cast<long>(shown); ++i) written.push_back(static_cast<char>(grid().CellAt(first + i).ch));
    EXPECT_EQ(written, c.text.substr(0, shown)) << c.left << ".." << c.right << "\n" << RenderScreen(grid(), 5, 6);
    for (long i = 0; i < static_cast<long>(shown); ++i) {
      EXPECT_EQ(grid().CellAt(first + i).attr, 0x4F) << c.text << " cell " << i;
    }
    // The neighbours by index on both sides. For a text at column 1 that is the last cell of the
    // row above.
    EXPECT_EQ(grid().CellAt(first - 1), ScreenCell{}) << c.text;
    EXPECT_EQ(grid().CellAt(first + static_cast<long>(shown)), ScreenCell{}) << c.text;
  }
}

// These routines take position and attribute as arguments. The console's own cursor and attribute
// must survive them, so that text output goes on where it stood.
TEST_F(VideoTest, DrawingDoesNotMoveTheConsoleCursor) {
  screen.console.GotoXY(5, 6);
  screen.console.SetAttr(0x2A);
  video().PutString(1, 1, 0x1F, "abc");
  video().DrawFrame({2, 2, 30, 10}, 15, 1, 1);
  video().WriteCentered(1, 80, 12, 7, 0, "x");
  EXPECT_EQ(screen.console.WhereX(), 5);
  EXPECT_EQ(screen.console.WhereY(), 6);
  EXPECT_EQ(screen.console.Attr(), 0x2A);
}

struct AdapterCase {
  AdapterKind adapter;
  std::uint8_t mode;
  bool colour;
};

// The adapter's kind decides first: the monochrome kinds say no even in mode 3. For CGA and colour
// VGA, mode 2 says no, while colour VGA says yes in mode 7.
TEST_F(VideoTest, IsColourDisplayByAdapterAndMode) {
  const std::vector<AdapterCase> cases = {
      {AdapterKind::kNone, 3, true},        {AdapterKind::kMda, 7, false},
      {AdapterKind::kCga, 3, true},         {AdapterKind::kCga, 2, false},
      {AdapterKind::kMcgaMono, 3, false},   {AdapterKind::kMcgaColour, 3, true},
      {AdapterKind::kEgaMono, 7, false},    {AdapterKind::kEgaColour, 3, true},
      {AdapterKind::kVgaMono, 3, false},    {AdapterKind::kVgaColour, 3, true},
      {AdapterKind::kVgaColour, 2, false},  {AdapterKind::kVgaColour, 7, true},
  };
  for (const AdapterCase& c : cases) {
    scripted.adapter.SetKind(c.adapter);
    scripted.adapter.SetMode(c.mode);
    EXPECT_EQ(video().DetectAdapter(), c.adapter);
    EXPECT_EQ(video().GetVideoMode(), c.mode);
    EXPECT_EQ(video().IsColourDisplay(), c.colour) << "adapter " << int(c.adapter) << " mode " << int(c.mode);
  }
}

struct InitCase {
  std::uint8_t mode;
  bool egaOrVga;
  bool monochromeBuffer;
};

// Mode 7 alone selects the monochrome buffer, whether or not an EGA or VGA is present. The third
// column of the table is independent of the second.
TEST_F(VideoTest, InitVideoPicksTheBuffer) {
  const std::vector<InitCase> cases = {
      {7, false, true}, {7, true, true}, {3, false, false}, {3, true, false}, {2, false, false},
  };
  for (const InitCase& c : cases) {
    scripted.adapter.SetMode(c.mode);
    scripted.adapter.SetEgaOrVga(c.egaOrVga);
    // The scripted values take effect here, as InitVideo reads the adapter again.
    video().InitVideo();
    EXPECT_EQ(video().HasEgaOrVga(), c.egaOrVga);
    EXPECT_EQ(video().MonochromeBuffer(), c.monochromeBuffer) << "mode " << int(c.mode);
  }
}

TEST_F(VideoTest, BlinkSwitchesOnlyForDisplayTypesTwoAndThree) {
  for (std::uint8_t type : std::initializer_list<std::uint8_t>{0, 1, 4, 255}) {
    video().BlinkOff(type);
    video().BlinkOn(type);
  }
  // The other types must not reach the display at all, so the list of calls is checked and not
  // just the blink state.
  EXPECT_TRUE(scripted.display.blinkCalls.empty());
  video().BlinkOff(2);
  EXPECT_FALSE(scripted.display.Blinking());
  video().BlinkOn(3);
  EXPECT_TRUE(scripted.display.Blinking());
  video().BlinkOff(3);
  video().BlinkOn(2);
  // false stands for a switch off and true for a switch on, in the order of the four calls above.
  EXPECT_EQ(scripted.display.blinkCalls, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace selfdoc
