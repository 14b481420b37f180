// Search hits in the wide window: the F/R hit and the lit matches of / ? n N
// are painted past column 80 too, in the row's wide strip, and a hit that
// the wide window shows whole moves no column offset.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search_fixture.h"
#include "viewer/wide_window.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

constexpr int kDisplayColumns = 132;

std::string Dots(int n) { return std::string(static_cast<std::size_t>(n), '.'); }

// Line 5: "the" at columns 99..101 and 107..109; line 7: "the" at
// 119..121; line 8: "the" at 8..10; line 9: "zed" at 131..133, past the window's last column.
FixtureDocument WideLines() {
  FixtureDocument doc;
  doc.AddLines(600);
  doc.lines[4] = "Line 5 " + Dots(90) + " the cat the";
  doc.lines[6] = "Line 7 " + Dots(110) + " the";
  doc.lines[7] = "Line 8 the";
  doc.lines[8] = "Line 9 " + Dots(122) + " zed more";
  return doc;
}

// A viewer on a 132-column display, the wide window on or off.
std::unique_ptr<ViewerHarness> SearchingOnWideDisplay(bool wide) {
  HarnessOptions options;
  if (wide) options.environment[std::string(kWideWindowVariable)] = "1";
  auto h = std::make_unique<ViewerHarness>(WideLines().BuildBlocks(), options);
  h->scripted.display.SetColumnCount(kDisplayColumns);
  h->BindSearchCommands();
  h->ShowFirstPage();
  return h;
}

// Each search's keys wait until it ends.
void Type(ViewerHarness& h, const std::string& keys) {
  for (const char k : keys) {
    h.Key(static_cast<std::uint8_t>(k));
    if (k == '\r' || k == 'n' || k == 'N') h.scripted.keys.PushPause();
  }
  h.scripted.keys.PushPause();
}

// The columns of row y, strip included, in attr.
std::vector<int> ColumnsIn(ViewerHarness& h, int y, TextAttr attr) {
  std::vector<int> columns;
  for (int x = 1; x <= kDisplayColumns; ++x) {
    const ScreenCell cell = x <= ScreenGrid::kColumns ? h.grid().Cell(x, y) : h.grid().WideCell(x, y);
    if (cell.attr == attr) columns.push_back(x);
  }
  return columns;
}

// The characters of row y, strip included, in those columns.
std::string TextIn(ViewerHarness& h, int y, const std::vector<int>& columns) {
  std::string text;
  for (const int x : columns) {
    const ScreenCell cell = x <= ScreenGrid::kColumns ? h.grid().Cell(x, y) : h.grid().WideCell(x, y);
    text.push_back(static_cast<char>(cell.ch));
  }
  return text;
}

struct WideHitCase {
  std::string name;
  bool wide;
  std::string keys;
  int row;                   // the screen row looked at
  int columnOffset;          // after the search
  std::vector<int> other;    // row's columns in the hit colour
  std::vector<int> current;  // and in the current hit's colour
  std::string text;          // the characters under the hit colour
};

std::ostream& operator<<(std::ostream& os, const WideHitCase& c) { return os << c.name; }

class WideHits : public ::testing::TestWithParam<WideHitCase> {};

TEST_P(WideHits, ArePaintedAcrossTheWindow) {
  const WideHitCase& c = GetParam();
  auto h = SearchingOnWideDisplay(c.wide);
  Type(*h, c.keys);
  h->Dispatch();
  const SearchState& s = h->search.state;
  EXPECT_EQ(h->state().columnOffset, c.columnOffset);
  EXPECT_EQ(ColumnsIn(*h, c.row, s.hitAttr), c.other) << h->Dump();
  EXPECT_EQ(ColumnsIn(*h, c.row, s.currentHitAttr), c.current);
  EXPECT_EQ(TextIn(*h, c.row, c.other), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WideHits,
    ::testing::Values(
        // F: the one hit, in the strip, the window left where it stands.
        WideHitCase{"FindInTheStrip", true, "Fthe\rG", 6, 0, {99, 100, 101}, {}, "the"},
        // R finds the next line's.
        WideHitCase{"RepeatInTheStrip", true, "Fthe\rGR", 8, 0, {119, 120, 121}, {}, "the"},
        // / lights both matches of the line, the first set apart.
        WideHitCase{"SlashLightsBoth", true, "/the\r", 6, 0, {107, 108, 109}, {99, 100, 101}, "the"},
        WideHitCase{"NextMovesTheCurrent", true, "/the\rn", 6, 0, {99, 100, 101}, {107, 108, 109}, "the"},
        WideHitCase{"PastTheLineBothLit", true, "/the\rnn", 6, 0, {99, 100, 101, 107, 108, 109}, {}, "thethe"},
        WideHitCase{"BackwardFromTheEnd", true, "?the\r", 6, 0, {99, 100, 101, 107, 108, 109}, {}, "thethe"},
        // "zed" reaches column 133: the window moves 8 columns, the hit
        // shows whole at 123..125.
        WideHitCase{"PastTheLastColumn", true, "Fzed\rG", 10, 8, {123, 124, 125}, {}, "zed"},
        // Without the wide window the window moves until the hit shows
        // within 80 columns, and nothing is painted past them.
        WideHitCase{"NarrowWindowMoves", false, "Fthe\rG", 6, 24, {75, 76, 77}, {}, "the"}),
    [](const ::testing::TestParamInfo<WideHitCase>& param) { return param.param.name; });

}  // namespace
}  // namespace selfdoc
