// The wide window: with SELFDOC_WIDE set, a display wider than 80 columns
// shows the text window's lines past column 80, in the grid's wide strip; the
// title and status lines keep their 80 columns. Off by default. Every row is
// read back whole (grid and strip), as raw code page 437 bytes.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "document/block_writer.h"
#include "platform/key_codes.h"
#include "support/viewer_harness.h"
#include "viewer/wide_window.h"

namespace selfdoc {
namespace {

constexpr int kColumns = ScreenGrid::kColumns;
constexpr char kRight = '\xAF';  // »
constexpr char kLeft = '\xAE';   // «

std::string Rep(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// Columns 1..columns of row y, the strip's past 80; trailing blanks cut.
std::string WideRowText(const ScreenGrid& grid, int y, int columns) {
  std::string text;
  for (int x = 1; x <= columns; ++x) {
    text.push_back(static_cast<char>(x <= kColumns ? grid.Cell(x, y).ch : grid.WideCell(x, y).ch));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

HarnessOptions WideOptions(const std::optional<std::string>& setting) {
  HarnessOptions options;
  if (setting) options.environment[std::string(kWideWindowVariable)] = *setting;
  return options;
}

DocumentBlocks Lines(const std::vector<std::string>& lines) {
  BlockWriter writer;
  for (const std::string& line : lines) EXPECT_EQ(writer.addLine(line), WriteResult::kOk);
  return std::move(writer).Take();
}

struct WideCase {
  std::string name;
  std::optional<std::string> setting;  // SELFDOC_WIDE; none: unset
  int displayColumns;
  std::string line;  // line 1's stored bytes
  int columnOffset;
  int expectedColumns;  // the text window's width
  std::string expectedRow;  // row 2 read to displayColumns, trailing blanks cut
};

std::ostream& operator<<(std::ostream& os, const WideCase& c) { return os << c.name; }

class WideWindowTable : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideWindowTable, DrawsTheLineAcrossTheWindow) {
  const WideCase& c = GetParam();
  ViewerHarness h(Lines({c.line, "second"}), WideOptions(c.setting));
  h.scripted.display.SetColumnCount(c.displayColumns);
  h.PrepareState();
  h.state().columnOffset = c.columnOffset;
  // A pattern under the whole row, strip included, so that a column the
  // drawer leaves alone shows.
  h.screen.grid.SetWideColumns(c.displayColumns);
  for (int x = 1; x <= c.displayColumns; ++x) {
    if (x <= kColumns) {
      h.screen.video.PutChar(x, 2, 0x47, '#');
    } else {
      h.screen.grid.SetWideCell(x, 2, ScreenCell{'#', 0x47});
    }
  }

  h.viewer.DrawWindow();

  EXPECT_EQ(h.grid().wideColumns(), c.expectedColumns);
  EXPECT_EQ(h.grid().WideRow(2), c.expectedColumns > kColumns);
  EXPECT_EQ(WideRowText(h.grid(), 2, c.displayColumns), c.expectedRow);
  for (int x = 1; x <= c.expectedColumns; ++x) {
    const ScreenCell cell = x <= kColumns ? h.grid().Cell(x, 2) : h.grid().WideCell(x, 2);
    ASSERT_EQ(cell.attr, h.state().textAttr) << "column " << x;
  }
}

const std::string x100 = Rep(100, 'x');
const std::string x200 = Rep(200, 'x');

INSTANTIATE_TEST_SUITE_P(
    Widths, WideWindowTable,
    ::testing::Values(
        WideCase{"OffOnA132ColumnDisplay", std::nullopt, 132, x200, 0, 80, Rep(79, 'x') + kRight},
        WideCase{"ZeroIsOff", "0", 132, x200, 0, 80, Rep(79, 'x') + kRight},
        WideCase{"OnAn80ColumnDisplay", "1", 80, x200, 0, 80, Rep(79, 'x') + kRight},
        WideCase{"At100ALineOf100FitsWithoutAMark", "1", 100, x100, 0, 100, x100},
        WideCase{"At100ALongerLineHasTheMarkAt100", "1", 100, Rep(101, 'x') + "y", 0, 100, Rep(99, 'x') + kRight},
        WideCase{"At100TheLastByteBeyondBringsNoMark", "1", 100, Rep(101, 'x'), 0, 100, x100},
        WideCase{"At132TheWholeLine", "1", 132, Rep(132, 'x'), 0, 132, Rep(132, 'x')},
        WideCase{"At132TheMarkAt132", "1", 132, x200, 0, 132, Rep(131, 'x') + kRight},
        WideCase{"ALimitBelowTheDisplay", "100", 132, x200, 0, 100, Rep(99, 'x') + kRight},
        WideCase{"ALimitAboveTheDisplay", "200", 132, x200, 0, 132, Rep(131, 'x') + kRight},
        WideCase{"AWordIsOn", "on", 132, x200, 0, 132, Rep(131, 'x') + kRight},
        WideCase{"AShortLineIsBlankToTheEnd", "1", 132, "short", 0, 132, "short"},
        WideCase{"OffsetBringsBothMarks", "1", 132, x200, 8, 132, kLeft + Rep(130, 'x') + kRight},
        WideCase{"OffsetShowsTheRestWhole", "1", 132, Rep(100, 'x') + Rep(100, 'y'), 70, 132,
                 kLeft + Rep(29, 'x') + Rep(100, 'y')},
        WideCase{"OffsetPastTheLineLeavesOnlyTheLeftMark", "1", 132, "short", 8, 132, std::string(1, kLeft)},
        WideCase{"OffsetAt193", "1", 132, Rep(255, 'z'), 193, 132, kLeft + Rep(61, 'z')},
        WideCase{"TabPast80IsEightBlanks", "1", 100, Rep(84, 'x') + "\t" + "y", 0, 100, Rep(84, 'x') + Rep(8, ' ') + "y"},
        WideCase{"TabAtTheWideEdge", "1", 100, Rep(95, 'x') + "\t" + "yz", 0, 100, Rep(95, 'x') + Rep(4, ' ') + kRight}),
    [](const auto& param) { return param.param.name; });

TEST(WideWindowSetting, ReadsTheLimit) {
  EXPECT_EQ(WideWindowLimit(std::nullopt), 80);
  EXPECT_EQ(WideWindowLimit(""), 80);
  EXPECT_EQ(WideWindowLimit("0"), 80);
  EXPECT_EQ(WideWindowLimit("132"), 132);
  EXPECT_EQ(WideWindowLimit("80"), ScreenGrid::kMaxWideColumns);  // on: not a width past 80
  EXPECT_EQ(WideWindowLimit("yes"), ScreenGrid::kMaxWideColumns);
  EXPECT_EQ(WideWindowLimit("100000"), ScreenGrid::kMaxWideColumns);
  EXPECT_EQ(WindowColumns(132, 100), 100);
  EXPECT_EQ(WindowColumns(132, 60), 80);
  EXPECT_EQ(WindowColumns(80, 132), 80);
}

// The title and status lines keep their 80 columns; every text row is wide
// and shows its line whole; a scroll by one line moves the strips with their
// rows and draws the new line's.
TEST(WideWindow, TitleAndStatusStayNarrowAndAScrollMovesTheStrips) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 40; ++n) lines.push_back("line " + std::to_string(n) + " " + Rep(110, static_cast<char>('a' + n % 26)));
  ViewerHarness h(Lines(lines), WideOptions("1"));
  h.scripted.display.SetColumnCount(132);
  h.ShowFirstPage();
  const auto expectWindowFrom = [&](int first) {
    EXPECT_FALSE(h.grid().WideRow(1));
    EXPECT_FALSE(h.grid().WideRow(25));
    for (int r = 2; r <= 24; ++r) {
      EXPECT_TRUE(h.grid().WideRow(r)) << "row " << r;
      EXPECT_EQ(WideRowText(h.grid(), r, 132), lines[static_cast<std::size_t>(first + r - 3)]) << "row " << r;
    }
  };
  expectWindowFrom(1);
  h.Extended(scan::kDown).Extended(scan::kDown);
  h.Dispatch();
  expectWindowFrom(3);
  h.Extended(scan::kUp);
  h.Dispatch();
  expectWindowFrom(2);
}

// A display made narrower than the wide window: the next drawing takes the
// new width, and at 80 columns the strip is gone.
TEST(WideWindow, ANarrowerDisplayFallsBack) {
  ViewerHarness h(Lines({Rep(200, 'x')}), WideOptions("1"));
  h.scripted.display.SetColumnCount(132);
  h.ShowFirstPage();
  EXPECT_EQ(WideRowText(h.grid(), 2, 132), Rep(131, 'x') + kRight);
  h.scripted.display.SetColumnCount(90);
  h.viewer.DrawWindow();
  EXPECT_EQ(h.grid().wideColumns(), 90);
  EXPECT_EQ(WideRowText(h.grid(), 2, 132), Rep(89, 'x') + kRight);
  h.scripted.display.SetColumnCount(80);
  h.viewer.DrawWindow();
  EXPECT_EQ(h.grid().wideColumns(), 80);
  EXPECT_FALSE(h.grid().WideRow(2));
  EXPECT_EQ(WideRowText(h.grid(), 2, 132), Rep(79, 'x') + kRight);
}

}  // namespace
}  // namespace selfdoc
