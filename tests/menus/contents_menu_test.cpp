// The entry menu as a table of contents on the scripted backend: the tree's
// rows and marks, opening and closing with Right/Left and + and -, Enter to an
// entry's section, a cut heading shown whole on the bottom row, scrolling on a
// small screen, and the title line's caption naming the section's parent.
// The entries' levels and headings are set in the run's settings as a table
// of contents has them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/contents_keys.h"
#include "menus/menu_layout.h"
#include "screen/video.h"
#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

// Menu style 0: scheme 10.
constexpr TextAttr kNormal = MakeAttr(15, 9);
constexpr TextAttr kHighlight = MakeAttr(0, 15);
const std::string kLong =
    "A heading long enough to be cut on its row of the table of contents, not more";

struct Heading {
  std::string text;
  int level;
};

// 1 Getting started (2 Install (3 Linux 4 Windows) 5 Configure) 6 Reference
// (7 Options 8 the long one) 9 Appendix
const std::vector<Heading> kBook = {{"Getting started", 1}, {"Install", 2}, {"Linux", 3},    {"Windows", 3},
                                    {"Configure", 2},       {"Reference", 1}, {"Options", 2}, {kLong, 2},
                                    {"Appendix", 1}};

// Section k (from 1) starts on line 3k - 2.
int SectionLine(int k) { return 3 * k - 2; }

struct ContentsRun {
  explicit ContentsRun(const std::vector<Heading>& headings = kBook, int rows = 25)
      : h(Build(headings).BuildBlocks(), HarnessOptions::WithRows(rows)) {
    RunSettings& settings = h.state().settings;
    settings.tableOfContents = true;
    for (const Heading& heading : headings) {
      settings.headings.push_back(heading.text);
      settings.levels.push_back(heading.level);
    }
  }
  static FixtureDocument Build(const std::vector<Heading>& headings) {
    FixtureDocument doc;
    doc.title = "Book";
    for (std::size_t k = 1; k <= headings.size(); ++k) {
      doc.AddSection("Entry " + std::to_string(k), {"Section " + std::to_string(k), "second", "third"});
    }
    return doc;
  }
  ViewerHarness h;
};

// The entries' rows from the first entry row on, as the screen shows them
// between columns 5 and 76, trailing blanks cut.
std::vector<std::string> TreeRows(const ViewerHarness& h, int first, int count) {
  std::vector<std::string> rows;
  for (int y = first; y < first + count; ++y) {
    std::string row = RowText(h.grid(), y, kContentsLeft, kContentsLeft + kContentsWidth - 1, true);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

// The screen row whose bar is highlighted, 0 for none.
int HighlightedRow(const ViewerHarness& h) {
  for (int y = 1; y <= h.grid().rows(); ++y) {
    for (int x = kContentsLeft; x < kContentsLeft + kContentsWidth; ++x) {
      if (h.AttrAt(x, y) == kHighlight) return y;
    }
  }
  return 0;
}

KeyEvent Ext(std::uint8_t scanCode) { return KeyEvent::Key({scanCode, true}); }
KeyEvent Key(std::uint8_t code) { return KeyEvent::Key({code, false}); }

TEST(ContentsMenu, TheTreeOpensAsFarAsItFitsWithItsEntriesIndented) {
  ContentsRun run;
  run.h.StartAndDispatch();
  const ViewerHarness& h = run.h;
  // Rows 3 to 23 hold the tree (a blank row under the frame's top): all nine fit.
  EXPECT_EQ(TreeRows(h, 3, 10), (std::vector<std::string>{"- Getting started", "  - Install", "      Linux",
                                                           "      Windows", "    Configure", "- Reference",
                                                           "    Options", "    A heading long enough to be cut on its row of the table of...",
                                                           "  Appendix", ""}))
      << h.Dump();
  EXPECT_EQ(HighlightedRow(h), 3);
  EXPECT_TRUE(AttrsAt(h.grid(), 5, 4, {{'n', kNormal}, {'H', kHighlight}}, "nn")) << "the indentation is not lit";
  EXPECT_EQ(h.Row(25).substr(0, 3), "\u2514") << "the frame's corner stays";
  EXPECT_NE(h.Row(25).find(" Arrows select, +/- or Right/Left open and close, Enter, <C>ancel, Q quits "),
            std::string::npos)
      << h.Dump();
}

struct KeysCase {
  std::string name;
  std::vector<KeyEvent> keys;
  int selection;               // the highlighted entry after them
  std::vector<int> rows;       // the entries shown, in order
};

TEST(ContentsMenu, KeysMoveOpenAndCloseOverTheRowsShown) {
  const std::vector<KeysCase> cases = {
      {"Down over every row", {Ext(scan::kDown), Ext(scan::kDown)}, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"Left closes the open entry", {Ext(scan::kLeft)}, 1, {1, 6, 7, 8, 9}},
      {"- closes as well", {Key('-')}, 1, {1, 6, 7, 8, 9}},
      {"then Down skips its subsections", {Key('-'), Ext(scan::kDown)}, 6, {1, 6, 7, 8, 9}},
      {"Right opens a closed entry", {Key('-'), Ext(scan::kRight)}, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"+ opens as well", {Key('-'), Key('+')}, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"Right on an open entry goes to its first subsection", {Ext(scan::kRight)}, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"Left on a subsection without its own goes to its parent",
       {Ext(scan::kDown), Ext(scan::kDown), Ext(scan::kLeft)}, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"Right on an entry without subsections does nothing", {Ext(scan::kEnd), Ext(scan::kRight)}, 9,
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"Up from the first row goes round to the last", {Ext(scan::kUp)}, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"Down from the last row goes round to the first", {Ext(scan::kEnd), Ext(scan::kDown)}, 1,
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"Left twice: to the parent, then closed", {Ext(scan::kDown), Ext(scan::kDown), Ext(scan::kLeft), Ext(scan::kLeft)},
       2, {1, 2, 5, 6, 7, 8, 9}},
      {"PgDn stops at the last row", {Ext(scan::kPgDn)}, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const KeysCase& c : cases) {
    ContentsRun run;
    for (const KeyEvent& key : c.keys) run.h.scripted.keys.PushEvent(key);
    run.h.StartAndDispatch();  // the keys run out with the menu open
    const RunSettings& settings = run.h.state().settings;
    EXPECT_EQ(run.h.menus.menu.state.menuSelection, c.selection) << c.name;
    // Row by row the entries shown, and nothing after them.
    const std::vector<std::string> rows = TreeRows(run.h, 3, static_cast<int>(c.rows.size()) + 1);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const std::string heading(settings.heading(c.rows[i]).substr(0, 20));
      EXPECT_NE(rows[i].find(heading), std::string::npos) << c.name << " row " << i << "\n" << run.h.Dump();
    }
    EXPECT_EQ(rows.back(), "") << c.name;
    // The highlight stands on the selected entry's row.
    const int selectedRow = 3 + static_cast<int>(std::find(c.rows.begin(), c.rows.end(), c.selection) - c.rows.begin());
    EXPECT_EQ(HighlightedRow(run.h), selectedRow) << c.name << "\n" << run.h.Dump();
  }
}

TEST(ContentsMenu, EnterGoesToTheEntrysSection) {
  ContentsRun run;
  run.h.scripted.keys.PushEvent(Ext(scan::kDown));
  run.h.scripted.keys.PushEvent(Ext(scan::kDown));
  run.h.scripted.keys.PushEvent(Key(key::kEnter));
  run.h.StartAndDispatch();
  EXPECT_EQ(run.h.state().firstLine, SectionLine(3));
  // The caption names the section and its parent.
  EXPECT_NE(run.h.Row(1).find("\u00a7-Install / Linux"), std::string::npos) << run.h.Dump();
}

TEST(ContentsMenu, TheCaptionOfATopSectionIsItsHeadingAndALongOneIsCutAtAWord) {
  for (const auto& [entry, caption] : std::vector<std::pair<int, std::string>>{
           {6, "\u00a7-Reference "}, {8, "\u00a7-A heading long enough to be cut on its row of...  "}, {1, "\u00a7-Getting started "}}) {
    ContentsRun run;
    run.h.ShowFirstPage();
    run.h.viewer.ScrollTo(SectionLine(entry));
    run.h.viewer.RefreshPosition();
    EXPECT_NE(run.h.Row(1, true).find(caption), std::string::npos) << entry << "\n" << run.h.Dump();
  }
}

TEST(ContentsMenu, ACaptionCutsALongParentAtAWordToKeepTheSectionsOwnHeading) {
  std::vector<Heading> headings = kBook;
  headings[5].text = "Reference of every option and every file the program reads";
  headings[6].text = "Synopsis";
  ContentsRun run(headings);
  run.h.ShowFirstPage();
  run.h.viewer.ScrollTo(SectionLine(7));
  run.h.viewer.RefreshPosition();
  EXPECT_NE(run.h.Row(1).find("\u00a7-Reference of every option and every... / Synopsis"), std::string::npos)
      << run.h.Dump();
}

TEST(ContentsMenu, ACutHeadingShowsWholeOnTheBottomRowWhileHighlighted) {
  ContentsRun run;
  for (int i = 0; i < 7; ++i) run.h.scripted.keys.PushEvent(Ext(scan::kDown));
  std::vector<std::string> bottoms;
  run.h.scripted.keys.onWait = [&] { bottoms.push_back(run.h.Row(25, true)); };
  run.h.StartAndDispatch();
  ASSERT_EQ(bottoms.size(), 8u);
  EXPECT_NE(bottoms[7].find(" " + kLong + " "), std::string::npos) << run.h.Dump();
  EXPECT_EQ(bottoms[6].find(kLong), std::string::npos) << "entry 7 fits its row: the prompt";
  EXPECT_NE(bottoms[6].find("Enter, <C>ancel"), std::string::npos);
}

TEST(ContentsMenu, OnASmallScreenTheRowsScrollWithMarksAndTheHighlightStaysInView) {
  std::vector<Heading> many;
  for (int k = 1; k <= 40; ++k) many.push_back({"Part " + std::to_string(k), k % 4 == 1 ? 1 : 2});
  ContentsRun run(many, 12);
  // Ten top entries of three subsections each: eight rows show the top
  // entries only, closed. Down goes round them; End to the last.
  std::vector<KeyEvent> keys(12, Ext(scan::kDown));
  keys.push_back(Ext(scan::kEnd));
  for (const KeyEvent& key : keys) run.h.scripted.keys.PushEvent(key);
  int checks = 0;
  run.h.scripted.keys.onWait = [&] {
    ++checks;
    const int y = HighlightedRow(run.h);
    // Rows 3 to 10, a blank row inside the frame on either side; the marks
    // take the first and last while rows lie beyond them.
    EXPECT_GE(y, 3) << run.h.Dump();
    EXPECT_LE(y, 10) << run.h.Dump();
    const int s = run.h.menus.menu.state.menuSelection;
    EXPECT_NE(RowText(run.h.grid(), y, 1, 80, true).find("Part " + std::to_string(s) + " "), std::string::npos)
        << run.h.Dump();
  };
  run.h.StartAndDispatch();
  EXPECT_EQ(checks, 14);
  // At the last: a mark above, none below.
  EXPECT_NE(run.h.Row(3).find("\u25b2"), std::string::npos) << run.h.Dump();
  EXPECT_EQ(run.h.Row(10).find("\u25bc"), std::string::npos) << run.h.Dump();
  EXPECT_TRUE(TextAt(run.h.grid(), 5, 10, "+ Part 37")) << run.h.Dump();
}

TEST(ContentsMenu, AMousePressOnARowAcceptsItsEntry) {
  ContentsRun run;
  run.h.scripted.keys.PushEvent(KeyEvent::Mouse(MouseReport{MouseReport::Action::kPress, 10, 7}));
  run.h.StartAndDispatch();
  EXPECT_EQ(run.h.state().firstLine, SectionLine(5)) << "row 7 holds entry 5";
}

}  // namespace
}  // namespace selfdoc
