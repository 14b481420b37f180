// The window's links on the scripted backend: Tab and Shift-Tab between the
// links the window shows, Enter and a click following them, Backspace and
// Alt-Left going back, an address shown on the status row, the keys' own
// meanings where the window shows no link.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/document_content.h"
#include "links/link_navigator.h"
#include "support/version2_fixture.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using key::kBackspace;
using key::kTab;

// Eighty lines in three sections (from lines 1, 30 and 60). Links: on line 3
// "Second part" (columns 5..15) to section 3 and "Third part" (21..30) to
// section 3's neighbour 2; on line 5 an address; on line 31 one back to
// section 1. Line 70 is long and has none.
constexpr const char* kAddress = "https://example.org/a b\x1b]8;;https://evil.example\x07\xC2\x9B" "2J";

DocumentContent LinkedContent() {
  DocumentContent content;
  content.title = "Links";
  content.storedOutputPermission = 2;
  for (int n = 1; n <= 80; ++n) {
    std::string text = "Line " + std::to_string(n);
    // The link ranges further down count characters of these texts: "See " takes four, so "Second
    // part" runs from column 5 to 15, and " and " puts "Third part" on 21 to 30. A changed text
    // needs its link's columns changed too.
    if (n == 3) text = "See Second part and Third part here.";
    if (n == 5) text = "Visit example.org now.";
    if (n == 31) text = "Back to First part.";
    if (n == 70) text = std::string(120, 'x');
    content.lines.Add(text);
  }
  content.menuEntries = {{"First", 1}, {"Second", 1}, {"Third", 1}};
  content.sectionStarts = {1, 30, 60};
  content.links = {{3, 5, 15, 3, ""}, {3, 21, 30, 2, ""}, {5, 7, 17, 0, kAddress}, {31, 9, 18, 1, ""}};
  return content;
}

// Members are built in the order they are declared, so h has to stand before links, whose
// constructor takes h.viewer; for the same reason h outlives links.
struct Linked {
  ViewerHarness h;
  LinkNavigator links;
  explicit Linked(const HarnessOptions& options = {})
      : h(fixtures::BuildVersion2(LinkedContent()), options), links(h.viewer) {
    h.BindSearchCommands();
    links.BindCommands();
    h.ShowFirstPage();
  }
};

// selected is empty while no link is selected, and history is the number of jumps not yet taken
// back. A case that leaves columnOffset out expects the text unshifted.
struct NavigationCase {
  const char* name;
  std::function<void(ViewerHarness&)> keys;
  int firstLine;
  std::optional<std::size_t> selected;
  std::size_t history;
  int columnOffset = 0;
};

TEST(LinkNavigation, KeysMoveBetweenFollowAndGoBack) {
  const std::vector<NavigationCase> cases = {
      {"nothing selected at first", [](ViewerHarness&) {}, 1, std::nullopt, 0},
      {"Tab selects the window's first link", [](ViewerHarness& h) { h.Key(kTab); }, 1, 0, 0},
      {"Tab again the next", [](ViewerHarness& h) { h.Keys(kTab, 2); }, 1, 1, 0},
      {"Tab after the last comes round to the first", [](ViewerHarness& h) { h.Keys(kTab, 4); }, 1, 0, 0},
      {"Shift-Tab first selects the last", [](ViewerHarness& h) { h.Extended(scan::kShiftTab); }, 1, 2, 0},
      {"Shift-Tab from the first comes round to the last",
       [](ViewerHarness& h) { h.Key(kTab).Extended(scan::kShiftTab); }, 1, 2, 0},
      {"Enter follows a link to its section", [](ViewerHarness& h) { h.Key(kTab).Enter(); }, 60, std::nullopt, 1},
      {"Backspace comes back, the link selected again",
       [](ViewerHarness& h) { h.Keys(kTab, 2).Enter().Key(kBackspace); }, 1, 1, 0},
      {"Alt-Left comes back as well",
       [](ViewerHarness& h) { h.Key(kTab).Enter().Extended(scan::kAltLeft); }, 1, 0, 0},
      {"two jumps, one back", [](ViewerHarness& h) { h.Keys(kTab, 2).Enter().Key(kTab).Enter().Key(kBackspace); },
       30, 3, 1},
      {"two jumps, two back",
       [](ViewerHarness& h) { h.Keys(kTab, 2).Enter().Key(kTab).Enter().Key(kBackspace).Key(kBackspace); }, 1, 1, 0},
      {"Backspace without a jump does nothing", [](ViewerHarness& h) { h.Key(kBackspace); }, 1, std::nullopt, 0},
      {"a selected link scrolled away: Tab takes the first the window shows",
       [](ViewerHarness& h) { h.Key(kTab).Extended(scan::kPgDn).Key(kTab); }, 23, 3, 0},
      {"Enter follows no link the window does not show",
       [](ViewerHarness& h) { h.Key(kTab).Extended(scan::kPgDn).Enter(); }, 23, 0, 0},
      {"where the window shows no link, Tab shifts the text 8 columns",
       [](ViewerHarness& h) { h.Extended(scan::kEnd).Key(kTab); }, 58, std::nullopt, 0, 8},
      {"and Shift-Tab shifts it back",
       [](ViewerHarness& h) { h.Extended(scan::kEnd).Keys(kTab, 2).Extended(scan::kShiftTab); }, 58, std::nullopt, 0,
       8},
  };
  for (const NavigationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A viewer of its own for every case: selection, history and scroll position would otherwise
    // carry over from the case before.
    Linked l;
    c.keys(l.h);
    // The case has so far only queued its keys; they take effect here, and the checks read the
    // state left once they have run out.
    l.h.Dispatch();
    EXPECT_EQ(l.h.state().firstLine, c.firstLine) << l.h.Dump();
    EXPECT_EQ(l.links.selected(), c.selected);
    EXPECT_EQ(l.links.historySize(), c.history);
    EXPECT_EQ(l.h.state().columnOffset, c.columnOffset);
  }
}

TEST(LinkNavigation, LinksAreDrawnInTheirColourAndTheSelectedOneReversed) {
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    Linked l(colour ? HarnessOptions{} : HarnessOptions::Monochrome());
    const TextAttr text = l.h.state().textAttr;
    // Were two of these attributes equal, the column checks below would pass without telling a
    // link from text or a selected link from another.
    ASSERT_NE(l.links.linkAttr, text);
    ASSERT_NE(l.links.selectedAttr, l.links.linkAttr);
    // Line 3 on row 4: "See " in the text's colour, the link after it.
    EXPECT_EQ(l.h.AttrAt(4, 4), text);
    for (int x = 5; x <= 15; ++x) EXPECT_EQ(l.h.AttrAt(x, 4), l.links.linkAttr) << x;
    EXPECT_EQ(l.h.AttrAt(16, 4), text);
    l.h.Key(kTab);
    l.h.Dispatch();
    for (int x = 5; x <= 15; ++x) EXPECT_EQ(l.h.AttrAt(x, 4), l.links.selectedAttr) << x;
    // The second link shares the row and must keep the plain link colour, which shows that
    // selecting works on one link and not on the whole row.
    for (int x = 21; x <= 30; ++x) EXPECT_EQ(l.h.AttrAt(x, 4), l.links.linkAttr) << x;
    // The next Tab moves the reverse on.
    l.h.Key(kTab);
    l.h.Dispatch();
    EXPECT_EQ(l.h.AttrAt(5, 4), l.links.linkAttr);
    EXPECT_EQ(l.h.AttrAt(21, 4), l.links.selectedAttr);
  }
}

// The link's place is read from the drawn row instead of being worked out from margin and shift,
// so the test holds however the window composes the two. The last case hides more columns than the
// margin has and so cuts into the text itself.
TEST(LinkNavigation, LinksStandOverTheirTextWithAMarginAndColumnsHidden) {
  struct Case {
    std::uint8_t leftMargin;
    int columnsHidden;
  };
  for (const Case c : {Case{0, 0}, Case{0, 2}, Case{3, 0}, Case{3, 5}}) {
    SCOPED_TRACE(std::to_string(c.leftMargin) + " " + std::to_string(c.columnsHidden));
    DocumentContent content = LinkedContent();
    content.leftMargin = c.leftMargin;
    ViewerHarness h(fixtures::BuildVersion2(content));
    LinkNavigator links(h.viewer);
    links.BindCommands();
    h.ShowFirstPage();
    h.ExtendedKeys(scan::kRight, c.columnsHidden);
    h.Dispatch();
    // "Second part" wherever the window draws it, in the link's colour.
    const std::string row = h.Row(4, true);
    const std::size_t at = row.find("Second part");
    ASSERT_NE(at, std::string::npos) << row;
    // Its screen column: the characters before it (the edge mark is two
    // bytes of UTF-8).
    int first = 1;
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts characters, which here
    // equal screen columns. Without a shift or a margin the four characters of "See " give first =
    // 5.
    for (std::size_t i = 0; i < at; ++i) first += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80 ? 1 : 0;
    // The columns on both sides of the link are checked, so a highlight one column off fails. This
    // needs at least one column of the row to stay visible before the link.
    EXPECT_EQ(h.AttrAt(first - 1, 4), h.state().textAttr);
    // "Second part" has 11 characters.
    for (int x = first; x < first + 11; ++x) EXPECT_EQ(h.AttrAt(x, 4), links.linkAttr) << x;
    EXPECT_EQ(h.AttrAt(first + 11, 4), h.state().textAttr);
  }
}

TEST(LinkNavigation, EnterOnAnAddressShowsItWithoutItsControls) {
  Linked l;
  l.h.Keys(kTab, 3).Enter();
  l.h.Dispatch();
  EXPECT_EQ(l.links.selected(), 2u);
  EXPECT_EQ(l.h.state().firstLine, 1);
  EXPECT_EQ(l.links.historySize(), 0u);
  const std::string status = l.h.Row(25);
  // ESC, BEL and the two-byte control C2 9B are gone, while the printable characters around them
  // remain, among them "]8;;" and "2J".
  EXPECT_NE(status.find("Address: <https://example.org/a b]8;;https://evil.example2J>"), std::string::npos) << status;
}

TEST(LinkNavigation, AClickOnALinkFollowsItAndElsewhereDoesNothing) {
  struct ClickCase {
    int column;
    int row;
    int firstLine;
  };
  for (const ClickCase c : {ClickCase{22, 4, 30}, ClickCase{5, 4, 60}, ClickCase{16, 4, 1}, ClickCase{5, 3, 1},
                            ClickCase{5, 25, 1}}) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    Linked l;
    l.h.scripted.keys.PushEvent(KeyEvent::Mouse({MouseReport::Action::kPress, c.column, c.row}));
    l.h.Dispatch();
    EXPECT_EQ(l.h.state().firstLine, c.firstLine);
  }
}

TEST(LinkNavigation, TheWindowsAddressSpansAreTheGridsHyperlinks) {
  Linked l;
  const std::vector<GridHyperlink>& spans = l.h.grid().hyperlinks();
  // Three links are in the window, but just the one with an address becomes a hyperlink of the
  // grid; links to sections have no address to give.
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (GridHyperlink{6, 7, 17, l.links.linkAttr, kAddress}));
  // They move with the window, and go with it.
  l.h.Extended(scan::kDown);
  l.h.Dispatch();
  ASSERT_EQ(l.h.grid().hyperlinks().size(), 1u);
  EXPECT_EQ(l.h.grid().hyperlinks()[0].y, 5);
  l.h.Extended(scan::kPgDn);
  l.h.Dispatch();
  EXPECT_TRUE(l.h.grid().hyperlinks().empty());
}

}  // namespace
}  // namespace selfdoc
