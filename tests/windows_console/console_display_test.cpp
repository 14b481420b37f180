// The Windows console backend's drawing, on a scripted console: how cells
// look, which blocks are written, where the cursor goes.

#include <gtest/gtest.h>

#include "platform/windows/console_display.h"
#include "platform/windows/console_look.h"
#include "platform/windows/console_session.h"
#include "scripted_console.h"

namespace selfdoc {
namespace {

using testing::ScriptedConsole;

// Checks the drawing in two layers. Tables test the functions that turn an attribute, a byte or
// the facts about a console into a console cell or a choice of glyphs; the fixture then presents a
// ScreenGrid through ConsoleDisplay and ConsoleSession and reads back the writes, cells and cursor
// that ScriptedConsole holds. Grid positions count from 1 and buffer positions from 0, and the
// window starts at buffer row 100, so grid (x, y) lands at (x - 1, y + 99). A test that changes
// the window calls Measure before it presents.
struct AttributeCase {
  TextAttr attr;
  bool colour;
  // Whether bit 7 of the attribute means blinking; if not, it is the bright background bit and is
  // kept.
  bool blinking;
  std::uint16_t expected;
};

TEST(ConsoleLook, AttributesMapStraightOrAsTheMonochromeAdapter) {
  // Without colour, foreground 1 becomes an underline, bit 3 becomes brightness and the blue
  // background is dropped: 0x09 gives 0x0F underlined, 0x12 gives 0x07. In colour only bit 7 can
  // change, so 0xF0 with blinking on gives 0x70.
  const AttributeCase cases[] = {
      {0x1F, true, false, 0x1F},  // bright white on blue: the same bits
      {0x4E, true, true, 0x4E},   // yellow on red
      {0x9F, true, false, 0x9F},  // bright background where blinking is off
      {0x9F, true, true, 0x1F},   // the console cannot blink: the PC's background
      {0xF0, true, true, 0x70},
      {0x00, false, false, 0x00},  // black on black does not show
      {0x70, false, false, 0x70},  // reverse video
      {0x01, false, false, 0x07 | kConsoleUnderscore},
      {0x09, false, false, 0x0F | kConsoleUnderscore},
      {0x1E, false, false, 0x0F},  // bright: bold white
      {0x12, false, false, 0x07},
  };
  for (const AttributeCase& c : cases) {
    EXPECT_EQ(ConsoleAttribute(c.attr, c.colour, c.blinking), c.expected)
        << std::hex << "attr " << int{c.attr} << " colour " << c.colour << " blinking " << c.blinking;
  }
}

TEST(ConsoleLook, CharactersGoOutAsTheirCodePage437Glyphs) {
  // The low codes are glyphs here, not control characters: 0x01 is a smiley, while 0x00 becomes a
  // plain blank.
  const std::pair<std::uint8_t, char16_t> cases[] = {
      {'A', u'A'}, {0x00, u' '}, {0x01, u'\u263A'}, {0xC9, u'\u2554'}, {0xB0, u'\u2591'}, {0x7F, u'\u2302'},
      {0xFF, u'\u00A0'},
  };
  for (const auto& [byte, glyph] : cases) {
    // int{byte} prints the code as a number; a uint8_t streamed as it is would come out as a
    // character.
    EXPECT_EQ(ConsoleCellOf(ScreenCell{byte, 0x07}, true, false).ch, glyph) << std::hex << int{byte};
  }
}

TEST(ConsoleLook, GlyphsTheConsoleCannotDrawGoOutAsTheirAsciiStandIns) {
  struct Case {
    ConsoleFacts facts;
    ConsoleGlyphs expected;
  };
  // Windows Terminal outweighs the other two facts: code page 932 alone means ASCII, but in the
  // terminal Unicode. Elsewhere a raster font needs code page 437, and the four East Asian code
  // pages give ASCII even without a raster font.
  const Case cases[] = {
      {{false, false, 437}, ConsoleGlyphs::kUnicode},  // conhost, a TrueType font
      {{false, false, 850}, ConsoleGlyphs::kUnicode},  // the font draws them whatever the code page
      {{false, false, 65001}, ConsoleGlyphs::kUnicode},
      {{false, true, 437}, ConsoleGlyphs::kUnicode},   // raster, and its code page is the PC's
      {{false, true, 850}, ConsoleGlyphs::kAscii},     // raster: no smileys, no double corners
      {{false, true, 65001}, ConsoleGlyphs::kAscii},
      {{false, false, 932}, ConsoleGlyphs::kAscii},    // box characters two cells wide
      {{false, false, 936}, ConsoleGlyphs::kAscii},
      {{false, false, 949}, ConsoleGlyphs::kAscii},
      {{false, false, 950}, ConsoleGlyphs::kAscii},
      {{true, false, 932}, ConsoleGlyphs::kUnicode},   // Windows Terminal draws them one cell wide
      {{true, true, 850}, ConsoleGlyphs::kUnicode},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleGlyphsFor(c.facts), c.expected)
        << "terminal " << c.facts.windowsTerminal << " raster " << c.facts.rasterFont << " code page "
        << c.facts.outputCodePage;
  }
  const std::pair<std::uint8_t, char16_t> standIns[] = {{0xC9, u'+'}, {0xCD, u'='}, {0xB0, u'#'}, {0x01, u'@'}, {'A', u'A'}};
  for (const auto& [byte, standIn] : standIns) {
    // Only the character is replaced; the attribute 0x1F must come through unchanged.
    EXPECT_EQ(ConsoleCellOf(ScreenCell{byte, 0x1F}, true, false, ConsoleGlyphs::kAscii), (ConsoleCell{standIn, 0x1F}))
        << std::hex << int{byte};
  }
}

class ConsoleDisplayTest : public ::testing::Test {
 protected:
  // A buffer of 300 rows whose window shows rows 100..124, as a console with
  // scrollback does.
  ScriptedConsole console{100, 300, ConsoleRect{0, 100, 79, 124}};
  // The order of these members matters: session is built on console and display on session, so
  // each has to be constructed after what it uses and destroyed before it.
  ConsoleSession session{console, {}};
  ConsoleDisplay display{session, true};
  ScreenGrid grid{25};
  CursorState cursor{};

  // Nothing here wraps or cuts the text, so callers keep it within 80 columns: "xyz" at column 78
  // ends exactly at 80.
  void Write(int x, int y, std::string_view text, TextAttr attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The cast keeps bytes such as 0xC9 in the range 128 to 255 where char is signed.
      grid.SetCellAt(ScreenGrid::IndexOf(x + static_cast<int>(i), y), ScreenCell{static_cast<std::uint8_t>(text[i]), attr});
    }
  }
};

TEST_F(ConsoleDisplayTest, TheFirstPresentWritesTheWholeWindowAsOneBlock) {
  Write(1, 1, "Title", 0x1F);
  Write(5, 25, "\xC9\xCD", 0x4E);
  display.Present(grid, cursor);
  ASSERT_EQ(console.writes.size(), 1u);
  EXPECT_EQ(console.writes[0], (ConsoleRect{0, 100, 79, 124}));
  EXPECT_EQ(console.Text(0, 100, 5), u"Title");
  EXPECT_EQ(console.At(0, 100).attr, 0x1F);
  EXPECT_EQ(console.Text(4, 124, 2), u"\u2554\u2550");
  EXPECT_EQ(console.At(4, 124).attr, 0x4E);
  // A cell no test text touched is still written, as a blank in 0x07.
  EXPECT_EQ(console.At(5, 110), (ConsoleCell{u' ', 0x07}));
}

TEST_F(ConsoleDisplayTest, LaterPresentsWriteTheRowsFromTheFirstToTheLastChanged) {
  display.Present(grid, cursor);
  console.writes.clear();
  display.Present(grid, cursor);
  EXPECT_TRUE(console.writes.empty()) << "nothing changed, nothing written";

  // Rows 5 and 7 change, and the single block covers buffer rows 104 to 106 at full width, the
  // unchanged row 6 included.
  Write(3, 5, "x", 0x07);
  Write(3, 7, "y", 0x07);
  display.Present(grid, cursor);
  ASSERT_EQ(console.writes.size(), 1u);
  EXPECT_EQ(console.writes[0], (ConsoleRect{0, 104, 79, 106}));
  EXPECT_EQ(console.At(2, 104).ch, u'x');
  EXPECT_EQ(console.At(2, 106).ch, u'y');

  console.writes.clear();
  // The grid is the same as before, so without Invalidate this Present would write nothing.
  display.Invalidate();
  display.Present(grid, cursor);
  ASSERT_EQ(console.writes.size(), 1u);
  EXPECT_EQ(console.writes[0], (ConsoleRect{0, 100, 79, 124}));
}

TEST_F(ConsoleDisplayTest, BlinkingChangesTheCellsWithBit7) {
  Write(1, 2, "b", 0x9F);
  display.Present(grid, cursor);
  EXPECT_EQ(console.At(0, 101).attr, 0x1F);
  // The grid does not change here, only what its cells become on the console: 0x9F went out as
  // 0x1F and now goes out as it is. Just the row holding such a cell is rewritten.
  display.SetBlink(false);
  console.writes.clear();
  display.Present(grid, cursor);
  ASSERT_EQ(console.writes.size(), 1u);
  EXPECT_EQ(console.writes[0], (ConsoleRect{0, 101, 79, 101}));
  EXPECT_EQ(console.At(0, 101).attr, 0x9F);
}

TEST_F(ConsoleDisplayTest, TheCursorIsPlacedInTheWindowAndShapedFromItsScanLines) {
  // The last two numbers are the first and last scan line of an eight-line cell: 6 to 7 is two of
  // eight, hence 25 percent, and 0 to 7 is 100. The pair 0, 0 hides the cursor instead of giving
  // one line.
  cursor = CursorState{10, 3, 6, 7};
  display.Present(grid, cursor);
  EXPECT_EQ(console.info.cursorX, 9);
  EXPECT_EQ(console.info.cursorY, 102);
  EXPECT_EQ(console.cursor, (ConsoleCursorInfo{25, true}));

  cursor = CursorState{10, 3, 0, 7};
  display.Present(grid, cursor);
  EXPECT_EQ(console.cursor, (ConsoleCursorInfo{100, true}));

  cursor = CursorState{10, 3, 0, 0};
  display.Present(grid, cursor);
  EXPECT_FALSE(console.cursor.visible);
}

TEST_F(ConsoleDisplayTest, RowsPastTheGridAndColumnsPast80AreBlank) {
  console.info.window = ConsoleRect{0, 100, 99, 129};  // 100 x 30
  session.Measure();
  // The filler makes a cell that Present leaves unwritten show up as '#'.
  std::fill(console.cells.begin(), console.cells.end(), ConsoleCell{u'#', 0x2E});
  grid.resize(display.RowCount());
  EXPECT_EQ(display.RowCount(), 30);
  Write(80, 1, "e", 0x07);
  display.Present(grid, cursor);
  EXPECT_EQ(console.At(79, 100).ch, u'e');
  EXPECT_EQ(console.At(80, 100), (ConsoleCell{u' ', 0x07}));
  EXPECT_EQ(console.At(99, 129), (ConsoleCell{u' ', 0x07}));
}

TEST_F(ConsoleDisplayTest, ColumnsPast80CarryTheRowsBackgroundAndRowsBelowTheTextWindows) {
  // A default console window, 120 x 30, taller than the grid.
  console.info.window = ConsoleRect{0, 100, 119, 129};
  console.info.width = 120;
  // The buffer is now 120 columns wide instead of 100, so the cells are laid out anew for that
  // width.
  console.cells.assign(static_cast<std::size_t>(120 * 300), ConsoleCell{u'#', 0x2E});
  session.Measure();
  grid.resize(28);
  for (int y = 1; y <= 28; ++y) Write(1, y, std::string(80, ' '), 0x1F);  // a blue text window
  Write(80, 1, "\xCD", 0x4E);      // the title line ends yellow on red
  Write(78, 5, "xyz", 0xF0);       // blinking: the console shows the PC's background
  Write(80, 28, " ", 0x70);        // the status line
  display.Present(grid, cursor);
  struct MarginCase {
    int x, y;
    ConsoleCell expected;
  };
  // A margin cell is a blank with the background of its row's column 80 and foreground 7: 0x4E
  // gives 0x47. Row 5 ends in 0xF0, which loses bit 7 first and gives 0x77. Buffer rows 128 and
  // 129 lie below the 28 grid rows and take the text window's 0x17 from column 0 on, not the
  // status line's 0x77.
  const MarginCase cases[] = {
      {80, 100, {u' ', 0x47}}, {119, 100, {u' ', 0x47}}, {80, 101, {u' ', 0x17}}, {119, 104, {u' ', 0x77}},
      {80, 127, {u' ', 0x77}}, {0, 128, {u' ', 0x17}},  {119, 129, {u' ', 0x17}},
  };
  for (const MarginCase& c : cases) EXPECT_EQ(console.At(c.x, c.y), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(console.At(79, 100), (ConsoleCell{u'\u2550', 0x4E}));
}

TEST_F(ConsoleDisplayTest, AConsoleThatCannotDrawTheGlyphsGetsTheirStandIns) {
  ConsoleDisplay ascii(session, true, ConsoleGlyphs::kAscii);
  // The space after \xBB also ends the hex escape, which would otherwise take in the A.
  Write(1, 1, "\xC9\xCD\xBB A", 0x1F);
  ascii.Present(grid, cursor);
  EXPECT_EQ(console.Text(0, 100, 3), u"+=+");
  EXPECT_EQ(console.Text(3, 100, 2), u" A");
}

TEST_F(ConsoleDisplayTest, AWindowTooSmallShowsWhatItNeeds) {
  // The long form has 48 characters, so it fits 60 columns but not the 40 used next.
  EXPECT_EQ(SizeNotice("window", 60, 25), "Make the window at least 80 x 12; it is 60 x 25.");
  console.info.window = ConsoleRect{0, 100, 39, 124};  // 40 columns: the short form
  session.Measure();
  Write(1, 1, "grid text", 0x07);
  display.Present(grid, cursor);
  const std::string notice = SizeNotice("window", 40, 25);
  EXPECT_EQ(notice, "80 x 12 needed");
  // The notice is centred: 14 characters in 40 columns start at column 13, on row 12 of the 25
  // counted from 0.
  const int column = (40 - static_cast<int>(notice.size())) / 2;
  EXPECT_EQ(console.Text(column, 100 + 12, static_cast<int>(notice.size())), u"80 x 12 needed");
  EXPECT_EQ(console.Text(0, 100, 9), std::u16string(9, u' ')) << "the grid is not drawn";
  EXPECT_FALSE(console.cursor.visible);
}

}  // namespace
}  // namespace selfdoc
