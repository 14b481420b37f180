// The line drawer as a table: stored line bytes and the viewer's settings in,
// the drawn row (text and attributes) out. Every case first fills the row with
// a pattern, so a column the drawer forgets to write shows up.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "document/block_writer.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

// Scheme 0 on a colour display.
constexpr TextAttr kText = 0x07;
constexpr TextAttr kEmphasis1 = 0x0E;  // control byte 6
constexpr TextAttr kEmphasis2 = 0x0A;  // control byte 16
constexpr TextAttr kEmphasis3 = 0x0F;  // control byte 3
constexpr TextAttr kMark = 0x70;
constexpr TextAttr kPictureA = 0x1E;
constexpr TextAttr kPictureB = 0x4F;
// No other legend entry has this attribute, so a column the drawer skips reads back as '#' in the
// attribute string as well as in the text.
constexpr TextAttr kPattern = 0x47;

// Turns each cell's attribute into one letter, so a whole row's colours compare as an 80-letter
// string against the expansion of a case's runs.
const AttrLegend kLegend = {{'t', kText},      {'a', kEmphasis1}, {'b', kEmphasis2}, {'c', kEmphasis3},
                            {'m', kMark},      {'p', kPictureA},  {'q', kPictureB},  {'#', kPattern}};

// "75t5a" -> 75 't' then 5 'a': attribute letters by runs.
std::string Runs(const std::string& pattern) {
  // Digits build up a decimal count until a letter uses it; the count then starts again from 0. A
  // letter without a count stands for one column, and so does a written 0. "1t79a" gives one 't'
  // and 79 'a', which is 80 letters for 80 columns.
  std::string out;
  int count = 0;
  for (char c : pattern) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      count = count * 10 + (c - '0');
    } else {
      out.append(static_cast<std::size_t>(count == 0 ? 1 : count), c);
      count = 0;
    }
  }
  return out;
}

std::string Rep(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

constexpr char kEntryCode = '\x7F';  // dictionary entry "Hello!"
// BuildDocument defines an entry for 0x7F only, so in a packed line this code expands to nothing
// and takes no column.
constexpr char kEmptyEntryCode = '\x80';  // dictionary entry of length 0

// The cases fill this by position, so the order of the last four fields matters: offset, margin,
// packed, marked. A case that needs only a later one must spell out those before it, as in "0, 0,
// false, true" for a marked line.
struct RenderCase {
  std::string name;
  // May hold zero bytes. Such cases build the string with an explicit length, because a plain
  // literal would end at the first zero.
  std::string line;  // the stored bytes of line 1, without the CR
  std::string expectedText;   // UTF-8, trailing blanks cut
  // The counts must add up to 80, since the drawn row is compared over its full width, trailing
  // blanks included.
  std::string expectedAttrs;  // runs, see Runs(); 80 columns
  int columnOffset = 0;
  int leftMargin = 0;
  bool packed = false;
  bool marked = false;
};

// Lets gtest name a failing case instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RenderCase& c) { return os << c.name; }

DocumentBlocks BuildDocument(const RenderCase& c) {
  BlockWriter writer;
  writer.setLeftMargin(static_cast<std::uint8_t>(c.leftMargin));
  writer.setPacked(c.packed);
  // The entry is defined in unpacked documents too. That gives the unpacked case its point: byte
  // 0x7F must show as the character ⌂ even though an entry exists for it.
  EXPECT_EQ(writer.setDictionaryEntry(0x7F, "Hello!"), WriteResult::kOk);
  EXPECT_EQ(writer.addLine(c.line), WriteResult::kOk);
  EXPECT_EQ(writer.addLine("second line"), WriteResult::kOk);
  return std::move(writer).Take();
}

class DrawLineTable : public ::testing::TestWithParam<RenderCase> {};

TEST_P(DrawLineTable, DrawsTheRow) {
  const RenderCase& c = GetParam();
  ViewerHarness h(BuildDocument(c));
  h.PrepareState();
  ViewerState& s = h.state();
  // The legend's letters stand for fixed attribute values. With another colour scheme every
  // attribute comparison below would fail for the wrong reason, so the test stops here.
  ASSERT_EQ(s.textAttr, kText);
  ASSERT_EQ(s.markAttr, kMark);
  s.columnOffset = c.columnOffset;
  if (c.marked) {
    s.markActive = true;
    s.markFirst = s.markLast = 1;
  }
  h.screen.video.PutString(1, 2, kPattern, Rep(80, '#'));

  h.viewer.DrawLine(1, 2);

  EXPECT_EQ(h.Row(2), c.expectedText) << h.Dump(2, 2);
  // The text comparison ignores trailing blanks, so only this one checks the colour of the blank
  // rest of the row.
  EXPECT_EQ(h.Attrs(2, kLegend), Runs(c.expectedAttrs)) << h.Dump(2, 2);
}

// Filler that brings the next byte to a chosen column: after x75 it lands in column 76, after x77
// in column 78.
const std::string x75 = Rep(75, 'x');
const std::string x77 = Rep(77, 'x');
const std::string x79 = Rep(79, 'x');
const std::string x80 = Rep(80, 'x');

// The right mark takes the place of column 80, so 100 x show as 79 and the mark. It needs more
// than one byte of text past the edge: one extra byte is dropped silently, and tabs, codes and
// control bytes do not count. After 77 x, "Hello!" has three columns left: with text behind it
// "He" and the mark show, but as the end of the line it is cut to "Hel" unmarked. Picture runs are
// clipped without a mark: 78 A and a run of ten B leave two B.
INSTANTIATE_TEST_SUITE_P(
    EdgeMarks, DrawLineTable,
    ::testing::Values(
        RenderCase{"WiderThan80", Rep(100, 'x'), x79 + "»", "80t"},
        RenderCase{"ExactlyEighty", x80, x80, "80t"},
        RenderCase{"OnlyTheLastByteBeyond80", x80 + "y", x80, "80t"},
        RenderCase{"TwoBytesBeyond80", x80 + "yz", x79 + "»", "80t"},
        RenderCase{"OnlyTabsCodesAndControlsBeyond80", x80 + "\t" + kEntryCode + "\x06\t\x04", x80, "80t",
                   0, 0, true},
        RenderCase{"MarkTakesTheAttributeInForce", Rep(70, 'x') + "\x06" + Rep(20, 'y'),
                   Rep(70, 'x') + Rep(9, 'y') + "»", "70t10a"},
        RenderCase{"PictureLineWiderThan80", std::string("\x1B\x1E") + "A" + "\x78", Rep(80, 'A'), "80p"},
        RenderCase{"PictureRunsPast80", std::string("\x1B\x1E") + "A" + "\x4E" + "\x4F" + "B" + "\x0A",
                   Rep(78, 'A') + "BB", "78p2q"},
        RenderCase{"EntryCutAtTheEdgeWithTextAfter", x77 + kEntryCode + "yz", x77 + "He»", "80t", 0, 0, true},
        RenderCase{"EntryCutAtTheEdgeEndingTheLine", x77 + kEntryCode, x77 + "Hel", "80t", 0, 0, true}),
    [](const auto& param) { return param.param.name; });

// A tab is eight blanks wherever it starts, clipped at column 80, and control bytes take no
// column. A picture line starting with 0x1B holds attribute, character and count for each run:
// 0x1E, A, 3, 0x4F, B, 2 draws AAABB as 3p2q, and the rest of the row has the text attribute. A
// run cut short by the end of the line draws nothing. The literals are split after an escape
// because "\x06" followed directly by b would be read as one longer hex number.
INSTANTIATE_TEST_SUITE_P(
    Elements, DrawLineTable,
    ::testing::Values(
        RenderCase{"EmptyLine", "", "", "80t"},
        RenderCase{"TabAtColumn76", x75 + "\x06\t\x04", x75, "75t5a"},
        RenderCase{"TabMidLineIsEightColumns", "ab\tc", "ab        c", "80t"},
        RenderCase{"ControlBytesColour", "a\x06" "b\x10" "c\x03" "d\x04" "e\x05" "f\x11" "g",
                   "abcdefg", "1t1a1b1c76t"},
        RenderCase{"ColourLastsToTheEndOfTheRow", "a\x06" "b", "ab", "1t79a"},
        RenderCase{"DictionaryEntry", std::string("<") + kEntryCode + ">", "<Hello!>", "80t", 0, 0, true},
        RenderCase{"EmptyDictionaryEntry", std::string("<") + kEmptyEntryCode + ">", "<>", "80t", 0, 0, true},
        RenderCase{"UnpackedHighBytesAreCharacters", std::string("<") + kEntryCode + ">", "<⌂>", "80t"},
        RenderCase{"LiteralLineHighBytesAreCharacters", std::string("\x01<") + kEntryCode + "\xC4>", "<⌂─>", "80t",
                   0, 0, true},
        RenderCase{"HiddenCharTakesNoColumn", "ab~cd~", "abcd", "80t"},
        RenderCase{"FormFeedIsABlank", "a\x0C" "b", "a b", "80t"},
        RenderCase{"ScreenOnlyPrefix", "-C-hello", "hello", "80t"},
        RenderCase{"ScreenOnlyPrefixNeedsAllThree", "-C", "-C", "80t"},
        RenderCase{"ScreenOnlyPrefixAfterMargin", "-C-hi", "  hi", "80t", 0, 2},
        RenderCase{"ProgramMarkerPrefix", "[Xprog]rest", "rest", "80t"},
        RenderCase{"ProgramMarkerWithoutCloseHidesTheLine", "[Xprog args", "", "80t"},
        RenderCase{"OtherBracketIsText", "[Y]x", "[Y]x", "80t"},
        RenderCase{"Margin", "abc", "   abc", "80t", 0, 3},
        RenderCase{"MarginColourIsTheLineColour", "\x06" "abc", "  abc", "2t78a", 0, 2},
        RenderCase{"PictureCharLineUsesTextAttr", std::string("\x00", 1) + "A\x03" "B\x02", "AAABB", "80t"},
        RenderCase{"PictureAttrLineRuns", std::string("\x1B\x1E") + "A\x03\x4F" "B\x02", "AAABB", "3p2q75t"},
        // A single 0 is the value 0 and the next byte is the next item.
        RenderCase{"PictureRunOfCountZeroAddsNothing", std::string("\x1B\x1E" "A\x00\x4F" "B\x02", 7), "BB",
                   "2q78t"},
        RenderCase{"PictureRunCutShortByTheEndDrawsNothing", std::string("\x1B\x1E" "A\x03\x4F" "B"), "AAA",
                   "3p77t"},
        RenderCase{"PictureEscapeCutShortByTheEnd", std::string("\x1B\x1E" "A\x03\x4F" "B", 6) + std::string(2, '\0'),
                   "AAA", "3p77t"},
        RenderCase{"PictureEscapes", std::string("\x1B\x1E" "A", 3) + std::string("\0\0" "1", 3), "AAAAAAAAA",
                   "9p71t"},
        RenderCase{"PictureLineIgnoresTheMargin", std::string("\x1B\x1E") + "A\x02", "AA", "2p78t", 0, 4}),
    [](const auto& param) { return param.param.name; });

// The mark attribute covers all 80 columns and overrides both control bytes and a picture's own
// attributes, edge marks included. Control bytes still take no column, so with offset 2 the
// leading 0x06 is not counted: a and b are hidden, c lies under the left mark and d is the first
// letter seen.
INSTANTIATE_TEST_SUITE_P(
    MarkedLines, DrawLineTable,
    ::testing::Values(
        RenderCase{"ControlBytesIgnored", "ab\x06" "cd\x10" "ef\x04", "abcdef", "80m", 0, 0, false, true},
        RenderCase{"PictureRunsInMarkAttr", std::string("\x1B\x1E") + "A\x03\x4F" "B\x02", "AAABB", "80m", 0, 0,
                   false, true},
        RenderCase{"WideMarkedLine", Rep(90, 'x'), x79 + "»", "80m", 0, 0, false, true},
        RenderCase{"MarkedWithOffset", "\x06" "abcdefghij", "«defghij", "80m", 2, 0, false, true}),
    [](const auto& param) { return param.param.name; });

// An offset of n hides n columns, and the left mark covers the next one, so text shows from column
// n + 2 of the line. With offset 8, "abcdefghij" hides a to h, the mark covers i and j remains; a
// line that ends earlier still gets the mark. The margin counts as columns: margin 3 and offset 5
// hide the margin and "He" of "Hello!", leaving "lo!" after the mark. A colour change inside the
// hidden columns is not carried into the visible part, while one right after them applies.
INSTANTIATE_TEST_SUITE_P(
    HorizontalOffset, DrawLineTable,
    ::testing::Values(
        RenderCase{"FiveCharactersAtOffset8", "abcde", "«", "80t", 8},
        RenderCase{"EightCharactersAtOffset8", "abcdefgh", "«", "80t", 8},
        RenderCase{"NineCharactersAtOffset8", "abcdefghi", "«", "80t", 8},
        RenderCase{"TenCharactersAtOffset8", "abcdefghij", "«j", "80t", 8},
        RenderCase{"ShiftsText", "abcdefghij", "«cdefghij", "80t", 1},
        RenderCase{"StartsInsideATab", "\tabc", "«   abc", "80t", 4},
        // The visible letters of an entry that straddles the offset show
        // (column 1 holds the mark); a tab stays blanks.
        RenderCase{"StartsInsideADictionaryEntry", std::string(1, kEntryCode) + "Z", "«lo!Z", "80t", 2, 0, true},
        RenderCase{"EntryStraddlesAfterAHiddenColourChange", "\x06" + std::string(1, kEntryCode) + "Z", "«lo!Z",
                   "80t", 2, 0, true},
        RenderCase{"EntryStraddlesThroughTheMargin", std::string(1, kEntryCode) + "Z", "«lo!Z", "80t", 5, 3, true},
        RenderCase{"EntryStraddlesInAMarkedLine", std::string(1, kEntryCode) + "Z", "«lo!Z", "80m", 2, 0, true,
                   true},
        RenderCase{"EntryEndingAtTheOffsetIsHidden", std::string(1, kEntryCode) + "YZ", "«Z", "80t", 6, 0, true},
        RenderCase{"LiteralLineHasNoEntryToStraddle", "\x01" "ab" + std::string(1, kEntryCode) + "Z", "«⌂Z", "80t",
                   1, 0, true},
        RenderCase{"ControlByteInTheHiddenPart", "ab\x06" "cdef\x04" "g", "«efg", "80t", 3},
        // The colour in force at the end of the line is also the colour of the mark.
        RenderCase{"ControlByteRightAfterTheOffsetApplies", "abcd\x06" "ef", "«ef", "80a", 3},
        RenderCase{"HiddenCharInTheHiddenPart", "a~bcdef", "«def", "80t", 2},
        RenderCase{"HiddenPrefixThenOffset", "-C-abcdef", "«def", "80t", 2},
        RenderCase{"MarginPartlyHidden", "abc", "«  abc", "80t", 2, 5},
        RenderCase{"OffsetWiderLineShowsBothMarks", Rep(100, 'x'), "«" + Rep(78, 'x') + "»", "80t", 10},
        RenderCase{"OffsetBringsTheEndIntoView", Rep(100, 'x'), "«" + Rep(79, 'x'), "80t", 20},
        RenderCase{"PictureStartsInsideARun", std::string("\x1B\x1E") + "A\x05\x4F" "B\x02", "«AABB", "1t2p2q75t", 2},
        RenderCase{"PictureWhollyHidden", std::string("\x1B\x1E") + "A\x05", "«", "80t", 5},
        RenderCase{"PictureStraddleInMarkedLine", std::string("\x1B\x1E") + "A\x05\x4F" "B\x02", "«AABB", "80m", 2, 0,
                   false, true}),
    [](const auto& param) { return param.param.name; });

// A packed document scrolled sideways: the entry that straddles the left edge
// shows its visible letters, not blanks.
TEST(DrawLine, PackedLineScrolledSidewaysShowsTheStraddlingEntry) {
  // Both entries are six characters long with their blank, so the offsets fall at different places
  // within them. The second line puts four characters in front, which shifts every cut by four.
  BlockWriter writer;
  writer.setPacked(true);
  ASSERT_EQ(writer.setDictionaryEntry(0x80, "quick "), WriteResult::kOk);
  ASSERT_EQ(writer.setDictionaryEntry(0x81, "brown "), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("\x80\x81" "fox"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("The \x80\x81" "fox"), WriteResult::kOk);
  ViewerHarness h(std::move(writer).Take());
  h.PrepareState();
  // Column 1 holds the mark, over the first visible column.
  h.state().columnOffset = 1;
  h.viewer.DrawWindow();
  EXPECT_EQ(h.Row(2), "«ick brown fox");
  EXPECT_EQ(h.Row(3), "«e quick brown fox");
  h.state().columnOffset = 5;
  // Offset 5 hides "quick" in the first line and the mark covers its blank, so the row starts
  // cleanly with "brown". In the second line "The q" is hidden and u covered, which cuts the same
  // entry in its middle.
  h.viewer.DrawWindow();
  EXPECT_EQ(h.Row(2), "«brown fox");
  EXPECT_EQ(h.Row(3), "«ick brown fox");
  h.state().columnOffset = 7;
  // Now the first line's cut falls in its second entry: "quick b" is hidden and r covered. The
  // entry before it must be skipped by its expanded length of six, not as one byte.
  h.viewer.DrawWindow();
  EXPECT_EQ(h.Row(2), "«own fox");
  EXPECT_EQ(h.Row(3), "«k brown fox");
}

// The hidden character is the document's choice; with another one, "~" shows.
TEST(DrawLine, HiddenCharIsTheDocumentsOwn) {
  BlockWriter writer;
  writer.setHiddenChar('^');
  ASSERT_EQ(writer.addLine("a~b^c"), WriteResult::kOk);
  ViewerHarness h(std::move(writer).Take());
  h.PrepareState();
  h.viewer.DrawLine(1, 2);
  EXPECT_EQ(h.Row(2), "a~bc");
}

// The menu picture is stored after the last manuscript line; only with
// DrawPictureLine does the drawer show it, otherwise the row stays blank.
TEST(DrawLine, PastTheLastLine) {
  BlockWriter writer;
  ASSERT_EQ(writer.addLine("only line"), WriteResult::kOk);
  ASSERT_EQ(writer.addMenuScreenLine("menu picture"), WriteResult::kOk);
  ViewerHarness h(std::move(writer).Take());
  h.PrepareState();
  ViewerState& s = h.state();
  ASSERT_EQ(s.lineCount, 1);

  for (int n : {2, 3, 500}) {
    h.screen.video.PutString(1, 2, kPattern, Rep(80, '#'));
    h.viewer.DrawLine(n, 2);
    EXPECT_EQ(h.Row(2), "") << "line " << n;
    EXPECT_EQ(h.Attrs(2, kLegend), Runs("80t")) << "line " << n;
  }

  // Picture lines are numbered from 1 on their own, so this is the picture and not "only line".
  h.viewer.DrawPictureLine(1, 2);
  EXPECT_EQ(h.Row(2), "menu picture");
  // Beyond every stored line there is nothing to draw, picture or not.
  h.screen.video.PutString(1, 2, kPattern, Rep(80, '#'));
  h.viewer.DrawPictureLine(2, 2);
  EXPECT_EQ(h.Row(2), "");
  h.screen.video.PutString(1, 2, kPattern, Rep(80, '#'));
  h.viewer.DrawLine(3, 2);
  EXPECT_EQ(h.Row(2), "");
}

// A marked block covers the lines markFirst..markLast and nothing else.
TEST(DrawWindow, MarkedBlockCoversItsLines) {
  BlockWriter writer;
  for (int i = 1; i <= 30; ++i) ASSERT_EQ(writer.addLine("line " + std::to_string(i)), WriteResult::kOk);
  ViewerHarness h(std::move(writer).Take());
  h.PrepareState();
  ViewerState& s = h.state();
  // The test sets the position by hand, so it must keep both fields in step: windowTop is
  // firstLine - 1.
  s.firstLine = 6;
  s.windowTop = 5;
  s.markActive = true;
  s.markFirst = 8;
  s.markLast = 9;
  h.viewer.DrawWindow();

  for (int row = 2; row <= 24; ++row) {
    const int n = s.windowTop + row - 1;
    EXPECT_EQ(h.Row(row), "line " + std::to_string(n)) << h.Dump();
    const char letter = (n == 8 || n == 9) ? 'm' : 't';
    EXPECT_EQ(h.Attrs(row, kLegend), std::string(80, letter)) << "row " << row;
  }
  EXPECT_EQ(h.Row(1), "");  // title and status rows are not the window's
  EXPECT_EQ(h.Row(25), "");
}

TEST(DrawWindow, BlankRowsBelowTheLastLine) {
  BlockWriter writer;
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(writer.addLine("line " + std::to_string(i)), WriteResult::kOk);
  ViewerHarness h(std::move(writer).Take(), HarnessOptions::WithRows(43));
  h.PrepareState();
  ASSERT_EQ(h.state().screenRows, 43);
  // Fills just the window's rows, 2 to 42. Five lines use rows 2 to 6, and rows 7 to 42 keep the
  // pattern unless DrawWindow blanks them.
  for (int row = 2; row <= 42; ++row) h.screen.video.PutString(1, row, kPattern, Rep(80, '#'));
  h.viewer.DrawWindow();
  // The empty string at the end checks row 7, the first row without a line.
  EXPECT_TRUE(h.RowsAre(2, {"line 1", "line 2", "line 3", "line 4", "line 5", ""}));
  for (int row = 7; row <= 42; ++row) EXPECT_EQ(h.Attrs(row, kLegend), Runs("80t")) << "row " << row;
  EXPECT_EQ(h.Row(43), "");
}

// Lines of the second text volume are found through the same line index.
TEST(DrawWindow, LinesOfBothVolumes) {
  BlockWriter writer;
  ASSERT_EQ(writer.addLine("first volume"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("-C-still the first"), WriteResult::kOk);
  // Two lines come before the break, which is the split of 2 checked below. Each volume has a line
  // with a prefix to strip, so the prefixes are tested on both sides.
  writer.BreakVolume();
  ASSERT_EQ(writer.addLine("second volume"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("[Xrun]after the marker"), WriteResult::kOk);
  ViewerHarness h(std::move(writer).Take());
  h.PrepareState();
  ASSERT_EQ(h.document.volumeSplit(), 2);
  h.viewer.DrawWindow();
  EXPECT_TRUE(h.RowsAre(2, {"first volume", "still the first", "second volume", "after the marker", ""}));
}

// ScrollWindow moves the window's rows by one and brings in a blank row in
// textAttr; the title and status rows stay as they were.
class ScrollWindowTest : public ::testing::TestWithParam<int> {
 protected:
  // Sixty lines are more than the 48 window rows of a 50-row screen, so a blank row after a scroll
  // comes from the scroll and not from the end of the document.
  static DocumentBlocks Lines() {
    BlockWriter writer;
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(writer.addLine("line " + std::to_string(i)), WriteResult::kOk);
    return std::move(writer).Take();
  }
};

TEST_P(ScrollWindowTest, UpAndDown) {
  const int rows = GetParam();
  ViewerHarness h(Lines(), HarnessOptions::WithRows(rows));
  h.PrepareState();
  ViewerState& s = h.state();
  s.textAttr = 0x1F;  // a blank row must come in this colour, not the console's
  h.screen.console.SetAttr(0x4E);
  h.viewer.DrawWindow();
  h.screen.video.PutString(1, 1, 0x70, "TITLE");
  h.screen.video.PutString(1, rows, 0x70, "STATUS");
  // The title row beyond "TITLE" is not given a known colour here, which is why only its first
  // five columns are compared.
  const AttrLegend legend = {{'t', 0x1F}, {'s', 0x70}};

  h.viewer.ScrollWindow(ScrollDirection::kUp);
  EXPECT_EQ(h.Row(1), "TITLE");
  EXPECT_EQ(h.Row(rows), "STATUS");
  for (int row = 2; row <= rows - 2; ++row) EXPECT_EQ(h.Row(row), "line " + std::to_string(row)) << h.Dump();
  // With true, Row keeps the trailing blanks, so this checks 80 real blanks and not just a row
  // that trims to nothing.
  EXPECT_EQ(h.Row(rows - 1, true), Rep(80, ' '));
  EXPECT_EQ(h.Attrs(rows - 1, legend), Rep(80, 't'));
  EXPECT_EQ(h.Attrs(1, legend).substr(0, 5), "sssss");
  // The console's window must span the whole screen after a scroll, title and status rows
  // included.
  EXPECT_EQ(h.screen.console.WindowTop(), 1);
  EXPECT_EQ(h.screen.console.WindowBottom(), rows);

  // Redraws the window so the downward scroll starts from full rows, without the blank one left by
  // the scroll up.
  h.viewer.DrawWindow();
  h.viewer.ScrollWindow(ScrollDirection::kDown);
  EXPECT_EQ(h.Row(1), "TITLE");
  EXPECT_EQ(h.Row(rows), "STATUS");
  EXPECT_EQ(h.Row(2, true), Rep(80, ' '));
  EXPECT_EQ(h.Attrs(2, legend), Rep(80, 't'));
  for (int row = 3; row <= rows - 1; ++row) EXPECT_EQ(h.Row(row), "line " + std::to_string(row - 2)) << h.Dump();
  EXPECT_EQ(h.screen.console.WindowTop(), 1);
  EXPECT_EQ(h.screen.console.WindowBottom(), rows);
  EXPECT_EQ(h.screen.console.Attr(), 0x1F);  // the text colour became the console's
}

// The window is two rows less than the screen: 23, 41 and 48 rows.
INSTANTIATE_TEST_SUITE_P(Rows, ScrollWindowTest, ::testing::Values(25, 43, 50));

// On a colour adapter without EGA or VGA the blink setting is applied again
// after every scroll; elsewhere the scroll leaves it alone.
TEST(ScrollWindow, CgaAppliesBlinkOffAgain) {
  for (const bool cga : {false, true}) {
    HarnessOptions options;
    if (cga) {
      options.adapter = AdapterKind::kCga;
      // Both settings are needed: the adapter kind and the absence of EGA or VGA together describe
      // the display that cgaDisplay must report.
      options.egaOrVga = false;
    }
    BlockWriter writer;
    ASSERT_EQ(writer.addLine("a"), WriteResult::kOk);
    ViewerHarness h(std::move(writer).Take(), options);
    h.PrepareState();
    ASSERT_EQ(h.state().cgaDisplay, cga);
    // Blink calls made while the viewer was set up are left out by counting from here.
    const std::size_t before = h.scripted.display.blinkCalls.size();
    h.viewer.ScrollWindow(ScrollDirection::kUp);
    h.viewer.ScrollWindow(ScrollDirection::kDown);
    const std::size_t added = h.scripted.display.blinkCalls.size() - before;
    // One call for each of the two scrolls, and none on the other display.
    EXPECT_EQ(added, cga ? 2u : 0u) << "cga " << cga;
    if (cga) {
      EXPECT_FALSE(h.scripted.display.Blinking());
    }
  }
}

}  // namespace
}  // namespace selfdoc
