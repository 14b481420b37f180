// The entry menu on screens of 12 to 50 rows: every entry the keys reach is
// on the screen while it is highlighted, nothing lands on the frame's top, the
// banner or the prompt row, and 25 rows or more keep the 25-row positions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/run_viewer.h"
#include "menu_fixture.h"
#include "menus/menu_layout.h"
#include "screen/video.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using fixtures::MenuDocument;

// Menu style 0: scheme 10.
constexpr TextAttr kHighlight = MakeAttr(0, 15);
const std::string kPrompt = " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ";

struct Highlight {
  int x = 0, y = 0;
  std::string text;
  int cells = 0;  // highlighted cells on the whole screen
};

Highlight FindHighlight(const ViewerHarness& h) {
  Highlight found;
  for (int y = 1; y <= h.grid().rows(); ++y) {
    for (int x = 1; x <= ScreenGrid::kColumns; ++x) {
      if (h.AttrAt(x, y) != kHighlight) continue;
      if (found.cells++ == 0) found.x = x, found.y = y;
    }
  }
  if (found.cells > 0) found.text = RowText(h.grid(), found.y, found.x, found.x + found.cells - 1, true);
  return found;
}

KeyEvent Ext(std::uint8_t scanCode) { return KeyEvent::Key({scanCode, true}); }

// Every Down (through all entries and round to the first), Up, End, Home and
// the column moves; after each the highlighted entry is checked.
void WalkTheMenu(int rows, int count, int titles) {
  SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(count) + " entries, " + std::to_string(titles) +
               " title lines");
  FixtureDocument doc = MenuDocument(count);
  for (int i = 1; i <= titles; ++i) doc.bannerLines.push_back("Title " + std::to_string(i));
  ViewerHarness h(doc.BuildBlocks(), HarnessOptions::WithRows(rows));
  std::vector<KeyEvent> keys(static_cast<std::size_t>(count), Ext(scan::kDown));
  for (const std::uint8_t k : {scan::kUp, scan::kEnd, scan::kHome, scan::kRight, scan::kRight, scan::kRight,
                               scan::kLeft, scan::kLeft, scan::kDown, scan::kLeft}) {
    keys.push_back(Ext(k));
  }
  for (const KeyEvent& key : keys) h.scripted.keys.PushEvent(key);
  const int firstRow = titles > 0 ? titles + 3 : 2;
  int checks = 0;
  h.scripted.keys.onWait = [&] {
    ++checks;
    const int s = h.menus.menu.state.menuSelection;
    const Highlight lit = FindHighlight(h);
    ASSERT_EQ(lit.cells, h.menus.menu.state.menuEntryWidth) << "one entry highlighted, entry " << s << "\n" << h.Dump();
    EXPECT_EQ(lit.text, h.viewer.state().settings.menuEntry(s)) << h.Dump();
    EXPECT_GE(lit.y, firstRow) << "entry " << s << " off the frame's top and the banner\n" << h.Dump();
    EXPECT_LE(lit.y, rows - 1) << "entry " << s << " off the prompt row\n" << h.Dump();
    if (rows >= 25) {
      const EntryPlace at = EntryPosition(WorkOutMenuLayout(count, h.menus.menu.state.menuEntryWidth), s);
      EXPECT_EQ(lit.x, at.x) << "the 25-row place of entry " << s;
      EXPECT_EQ(lit.y, at.y) << "the 25-row place of entry " << s;
    }
    // The frame's top (or the banner) and the prompt row hold nothing else.
    const std::string bottom = h.Row(rows, true);
    EXPECT_EQ(bottom.substr(0, 3), "\u2514") << h.Dump();
    EXPECT_NE(bottom.find(kPrompt), std::string::npos) << h.Dump();
    EXPECT_EQ(bottom.find("Entry"), std::string::npos) << h.Dump();
    for (int y = 1; y < firstRow; ++y) EXPECT_EQ(h.Row(y).find("Entry"), std::string::npos) << h.Dump();
    for (int i = 1; i <= titles; ++i) EXPECT_NE(h.Row(i + 1).find("Title " + std::to_string(i)), std::string::npos);
  };
  h.StartAndDispatch();
  EXPECT_EQ(checks, static_cast<int>(keys.size()) + 1);
}

TEST(MenuHeights, EveryHighlightedEntryShowsWithinTheFrameOnAnyHeight) {
  for (const int rows : {12, 14, 20, 24, 25, 43, 50}) {
    for (const int count : {2, 9, 34, 56}) {
      for (const int titles : {0, 3}) WalkTheMenu(rows, count, titles);
    }
  }
}

TEST(MenuHeights, TallerScreensKeepTheTwentyFiveRowLayout) {
  for (const int rows : {25, 43, 50}) {
    for (const int count : {2, 9, 17, 34, 56}) {
      for (const int banner : {0, 5}) {
        SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(count) + " entries");
        const MenuLayout base = WorkOutMenuLayout(count, 8);
        const MenuLayout layout = WorkOutMenuLayout(count, 8, {rows, banner});
        for (int s = 1; s <= count; ++s) {
          EXPECT_EQ(EntryPosition(layout, s), EntryPosition(base, s)) << "entry " << s;
          EXPECT_TRUE(EntryShown(layout, s, count)) << "entry " << s;
        }
      }
    }
  }
}

// 56 entries on 12 rows without a banner: rows 2 to 11, ten of the nineteen
// rows of a column at a time.
TEST(MenuHeights, ScrolledColumnsMarkWhatLiesAboveAndBelow) {
  const MenuLayout top = WorkOutMenuLayout(56, 8, {12, 0});
  EXPECT_EQ(top.firstRow, 2);
  EXPECT_EQ(top.lastRow, 11);
  EXPECT_EQ(top.scroll, 0);
  EXPECT_EQ(EntryPosition(top, 1), (EntryPlace{top.x1, 2}));
  EXPECT_TRUE(EntryShown(top, 9, 56));
  EXPECT_FALSE(EntryShown(top, 10, 56)) << "under the mark on row 11";
  EXPECT_FALSE(MoreAbove(top, 1, 56));
  EXPECT_TRUE(MoreBelow(top, 3, 56));
  EXPECT_EQ(ScrollToShow(top, 9, 56), 0);
  EXPECT_EQ(ScrollToShow(top, 10, 56), 1) << "one row on";
  MenuLayout end = top;
  end.scroll = ScrollToShow(top, 19, 56);
  EXPECT_EQ(end.scroll, 9);
  EXPECT_EQ(EntryPosition(end, 19).y, 11) << "the last row of the column, no mark below";
  EXPECT_TRUE(MoreAbove(end, 1, 56));
  EXPECT_FALSE(MoreBelow(end, 1, 56));
  EXPECT_FALSE(EntryShown(end, 10, 56)) << "under the mark on row 2";
  EXPECT_EQ(ScrollToShow(end, 11, 56), 9);
  EXPECT_EQ(ScrollToShow(end, 10, 56), 8);
  EXPECT_EQ(ScrollToShow(end, 1, 56), 0);

  // On the screen: End (entry 56, row 18 of the third column) scrolls by
  // eight rows; the first two columns hold a nineteenth row, marked below.
  ViewerHarness h(MenuDocument(56).BuildBlocks(), HarnessOptions::WithRows(12));
  h.Extended(scan::kEnd);
  std::string row2, row11;
  h.scripted.keys.onWait = [&] {
    row2 = h.Row(2, true);
    row11 = h.Row(11, true);
  };
  h.StartAndDispatch();
  EXPECT_NE(row2.find("\u25b2"), std::string::npos) << h.Dump();
  EXPECT_EQ(row2.find("Entry"), std::string::npos) << h.Dump();
  EXPECT_NE(row11.find("Entry 56"), std::string::npos) << h.Dump();
  EXPECT_NE(row11.find("\u25bc"), std::string::npos) << h.Dump();
  EXPECT_NE(h.Row(10).find("Entry 17"), std::string::npos) << h.Dump();
}

TEST(MenuHeights, AResizeLaysTheMenuOutForTheNewRows) {
  ViewerHarness h(MenuDocument(56).BuildBlocks(), HarnessOptions::WithRows(25));
  h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
  h.Extended(scan::kEnd);
  h.scripted.keys.PushResize(14);
  Highlight lit;
  std::string bottom;
  h.scripted.keys.onWait = [&] {
    lit = FindHighlight(h);
    bottom = h.Row(h.state().screenRows, true);
  };
  h.StartAndDispatch();
  EXPECT_EQ(h.state().screenRows, 14);
  EXPECT_EQ(lit.text, "Entry 56") << h.Dump();
  EXPECT_LE(lit.y, 13) << h.Dump();
  EXPECT_NE(bottom.find(kPrompt), std::string::npos) << h.Dump();
}

}  // namespace
}  // namespace selfdoc
