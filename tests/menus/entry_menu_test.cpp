// The entry menu on the scripted backend: the built-in screen, the keys of the
// selection, the quit box, and the entry kept from one opening to the next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/run_viewer.h"
#include "menu_fixture.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using fixtures::MenuDocument;
using fixtures::SectionLine;

// Menu style 0: scheme 10.
constexpr TextAttr kNormal = MakeAttr(15, 9);
constexpr TextAttr kHighlight = MakeAttr(0, 15);
// AttrsAt takes a string with one letter per column and looks each letter up here, so "yyy" stands
// for three columns in the banner titles' attribute.
const AttrLegend kLegend = {{'n', kNormal}, {'H', kHighlight}, {'y', MakeAttr(14, 9)}};
// The blanks at both ends belong to the prompt: they part it from the frame's line, over which it
// is written.
const std::string kPrompt = " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ";

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// StartViewer's steps with the start-up menu's answer kept (whether it opened
// an entry's section), then the key loop until the keys run out.
RunOutcome StartKeepingTheAnswer(ViewerHarness& h, bool& opened) {
  return h.scripted.Run([&h, &opened] {
    PrepareViewer(h.viewer, h.search.state);
    h.menus.menu.state.menuSelection = 1;
    // Has to come before ShowMenu: it brings the entries to the form and width the menu is drawn
    // with.
    h.menus.menu.PrepareMenuEntries();
    opened = h.menus.menu.ShowMenu();
    h.viewer.DispatchKeys();
  });
}

// The row of entry s in a one-column menu of count entries.
int OneColumnRow(int count, int s) { return 14 - count / 2 - (count < 7 ? 1 : 0) + (count == 16 ? 1 : 0) + s; }

// The entry highlighted on screen in a one-column menu of count entries, 0 when none.
int Highlighted(const ViewerHarness& h, int count) {
  int found = 0;
  for (int s = 1; s <= count; ++s) {
    const int y = OneColumnRow(count, s);
    const int x = 41 - h.menus.menu.state.menuEntryWidth / 2;
    if (h.AttrAt(x, y) == kHighlight) {
      EXPECT_EQ(found, 0) << "one entry only is highlighted\n" << h.Dump();
      found = s;
    }
  }
  return found;
}

// The banner fills rows 1 to 5: an edge, three titles, an edge. Its 80 columns are 20 of shading
// on the left, 41 for the text and 19 of shading on the right.
TEST(EntryMenu, BuiltInScreenWithFrameBannerEntriesAndPrompt) {
  FixtureDocument doc = MenuDocument(6);
  doc.menuEntries[2] = "Entry 3, the longest  ";  // trailing blanks are cut, the rest padded
  doc.bannerLines = {"The title", "second", "third"};
  ViewerHarness h(doc.BuildBlocks());
  EXPECT_EQ(h.StartAndDispatch().kind, RunOutcome::Kind::kScriptExhausted);

  const std::string left = "\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591"
                           "\u2592\u2592\u2592\u2592\u2592\u2593\u2593\u2593\u2588";
  const std::string right = "\u2588\u2593\u2593\u2593\u2592\u2592\u2592\u2592\u2592"
                            "\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591";
  std::string upper, lower;
  for (int i = 0; i < 41; ++i) upper += "\u2580", lower += "\u2584";
  EXPECT_EQ(h.Row(1), left + upper + right);
  // The blanks and the text make up the 41 columns: 15 + 9 + 17 here and 17 + 6 + 18 on the next
  // row. The title thus starts on column 20 + 15 + 1 = 36.
  EXPECT_EQ(h.Row(2), left + Blanks(15) + "The title" + Blanks(17) + right);
  EXPECT_EQ(h.Row(3), left + Blanks(17) + "second" + Blanks(18) + right);
  EXPECT_EQ(h.Row(5), left + lower + right);
  EXPECT_TRUE(AttrsAt(h.grid(), 36, 2, kLegend, "yyyyyyyyy")) << "titles in yellow";
  EXPECT_EQ(h.Row(6), "\u2502" + Blanks(78) + "\u2502") << "the frame below the banner";
  EXPECT_EQ(h.menus.menu.state.menuEntryWidth, 20);
  // Six entries of 20 characters from column 41 - 10 on rows 11 to 16.
  for (int s = 1; s <= 6; ++s) {
    std::string entry = s == 3 ? "Entry 3, the longest" : "Entry " + std::to_string(s);
    // The longest entry without its trailing blanks has 20 characters, and the others are padded
    // to that width, so the highlight is a bar of equal length on every entry.
    entry.resize(20, ' ');
    EXPECT_EQ(h.viewer.state().settings.menuEntry(s), entry);
    EXPECT_EQ(RowText(h.grid(), 10 + s, 31, 50, true), entry) << h.Dump();
    EXPECT_TRUE(AttrsAt(h.grid(), 31, 10 + s, kLegend, std::string(20, s == 1 ? 'H' : 'n'))) << "entry " << s;
  }
  const std::string bottom = h.Row(25, true);
  // Nine bytes are three characters, as each of these line characters takes three bytes in UTF-8.
  EXPECT_EQ(bottom.substr(0, 9), "\u2514\u2500\u2500") << "the prompt stands over the frame's bottom edge";
  EXPECT_NE(bottom.find(kPrompt), std::string::npos) << h.Dump(25, 25);
  // Row 16 holds the last entry; below it nothing may be lit, the prompt and the frame included.
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 17, 80, 25, kNormal)) << h.Dump();
}

TEST(EntryMenu, StartsOnTheMenuOnlyWithTwoOrMoreEntries) {
  for (const int entries : {0, 1, 2}) {
    SCOPED_TRACE(std::to_string(entries) + " entries");
    FixtureDocument doc = MenuDocument(2);
    // The document keeps its two sections whatever the number of entries, so the entries alone
    // decide whether the menu opens.
    doc.menuEntries.resize(static_cast<std::size_t>(entries));
    ViewerHarness h(doc.BuildBlocks());
    h.StartAndDispatch();
    if (entries >= 2) {
      EXPECT_NE(h.Row(25).find("Select with arrow keys"), std::string::npos) << h.Dump();
      EXPECT_EQ(Highlighted(h, 2), 1);
    } else {
      EXPECT_EQ(h.Row(2), "Section 1") << h.Dump();
    }
  }
}

// chosen is both the entry left highlighted and the number of the section that Enter must open.
struct SelectionCase {
  std::string name;
  int entries;
  std::vector<KeyEvent> keys;  // before the Enter
  int chosen;
};

// The flag tells an extended key, known by its scan code, from an ordinary character code. The
// same byte can occur in both kinds, so the menu has to look at the flag first.
KeyEvent Ext(std::uint8_t scanCode) { return KeyEvent::Key({scanCode, true}); }
KeyEvent Ord(std::uint8_t code) { return KeyEvent::Key({code, false}); }

// count Downs, then the keys given.
std::vector<KeyEvent> Downs(int count, std::vector<KeyEvent> then = {}) {
  std::vector<KeyEvent> keys(static_cast<std::size_t>(count), Ext(scan::kDown));
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// The events of c, then Enter: the entry chosen is open, its section shown.
void ExpectSelection(const SelectionCase& c) {
  SCOPED_TRACE(c.name);
  ViewerHarness h(MenuDocument(c.entries).BuildBlocks());
  for (const KeyEvent& key : c.keys) h.scripted.keys.PushEvent(key);
  h.Enter();
  // Starts as false, so the check for true fails if the menu never returned.
  bool opened = false;
  EXPECT_EQ(StartKeepingTheAnswer(h, opened).kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(h.menus.menu.state.menuSelection, c.chosen);
  EXPECT_TRUE(opened);
  EXPECT_EQ(h.state().firstLine, SectionLine(c.chosen));
  // windowTop is the number of lines above the window, one less than firstLine.
  EXPECT_EQ(h.state().windowTop, SectionLine(c.chosen) - 1);
  EXPECT_EQ(h.Row(2), "Section " + std::to_string(c.chosen)) << h.Dump();
  EXPECT_NE(h.Row(1).find("\u00a7-Entry " + std::to_string(c.chosen)), std::string::npos) << h.Dump(1, 1);
  EXPECT_TRUE(h.screen.console.Cursor().hidden());
}

TEST(EntryMenu, KeysMoveTheHighlightAndEnterOpensItsSection) {
  const KeyEvent up = Ext(scan::kUp), down = Ext(scan::kDown);
  // With 17 entries the first column holds 9, so Right from 2 gives 11 and Left from 12 gives 3.
  // With 34 the columns hold 12, 12 and 10: Right from 12 gives 24, and Left from 12 ends on 34,
  // because the third column has no twelfth row.
  const std::vector<SelectionCase> cases = {
      {"Enter at once", 6, {}, 1},
      {"Up wraps to the last", 6, {up}, 6},
      {"Down to the last", 6, Downs(5), 6},
      {"Down wraps to the first", 6, Downs(6), 1},
      {"End", 6, {Ext(scan::kEnd)}, 6},
      {"Home", 6, {Ext(scan::kEnd), Ext(scan::kHome)}, 1},
      {"one column: Left and Right stay", 6, {down, Ext(scan::kLeft), Ext(scan::kRight)}, 2},
      {"other keys are ignored", 6, {Ord('x'), Ord('m'), Ord(' '), down}, 2},
      // PgDn's scan code is the letter Q's: it neither quits nor moves.
      {"PgDn and Alt-C are not letters", 6, {Ext(scan::kPgDn), Ext(scan::kAltC), down}, 2},
      {"two columns: Right", 17, {down, Ext(scan::kRight)}, 11},
      {"two columns: Left from the second", 17, Downs(11, {Ext(scan::kLeft)}), 3},
      {"three columns: Right from 12", 34, Downs(11, {Ext(scan::kRight)}), 24},
      {"three columns: Left from 12", 34, Downs(11, {Ext(scan::kLeft)}), 34},
  };
  for (const SelectionCase& c : cases) ExpectSelection(c);
}

// The wheel cases leave the position at column 1, row 1, away from the entries: a notch moves the
// highlight wherever the pointer is.
KeyEvent Mouse(MouseReport::Action action, int column = 1, int row = 1) {
  return KeyEvent::Mouse(MouseReport{action, column, row});
}

TEST(EntryMenu, TheWheelMovesTheHighlightANotchAnEntry) {
  const KeyEvent up = Mouse(MouseReport::Action::kWheelUp), down = Mouse(MouseReport::Action::kWheelDown);
  const std::vector<SelectionCase> cases = {
      {"down twice", 6, {down, down}, 3},
      {"up wraps to the last", 6, {up}, 6},
      {"down and up", 6, {down, down, up}, 2},
  };
  for (const SelectionCase& c : cases) ExpectSelection(c);
}

// A press on an entry's text opens its section at once; a press beside it,
// or anywhere else, does nothing.
TEST(EntryMenu, AClickOnAnEntryOpensItsSection) {
  struct ClickCase {
    const char* name;
    int entry;     // the entry whose row is clicked
    int offset;    // columns from the start of its text
    int opened;    // the section open after the click and an Enter
  };
  const std::vector<ClickCase> cases = {
      {"on the first character", 4, 0, 4},
      {"on the last character", 5, 6, 5},
      {"just before the entry", 4, -1, 1},
      {"just after the entry", 4, 7, 1},
      {"on the prompt row", 0, 0, 1},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(MenuDocument(6).BuildBlocks());
    bool clicked = false;
    // The click is made up during the first wait, when the menu is on screen and the entry's place
    // can be read from it. The flag keeps later waits from adding further clicks.
    h.scripted.keys.onWait = [&] {
      if (clicked) return;
      clicked = true;
      // Entry 0 stands for no entry: the click then goes to the word "Select" on the bottom row.
      const int y = c.entry == 0 ? h.state().screenRows : OneColumnRow(6, c.entry);
      const std::string row = h.Row(y);
      const std::size_t at = row.find(c.entry == 0 ? "Select" : "Entry " + std::to_string(c.entry));
      ASSERT_NE(at, std::string::npos) << h.Dump();
      // Column 1 is the first character of the row; the frame's lines are
      // three bytes each in UTF-8, the entries plain ASCII.
      int column = 1;
      for (std::size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80 ? 1 : 0;
      h.scripted.keys.PushEvent(Mouse(MouseReport::Action::kPress, column + c.offset, y));
      h.Enter();
    };
    EXPECT_EQ(h.StartAndDispatch().kind, RunOutcome::Kind::kScriptExhausted);
    EXPECT_EQ(h.state().firstLine, SectionLine(c.opened)) << h.Dump();
    EXPECT_EQ(h.menus.menu.state.menuSelection, c.opened);
  }
}

TEST(EntryMenu, CAfterTheStartUpMenuLeavesTheViewerOnLineOne) {
  for (const std::uint8_t c : std::initializer_list<std::uint8_t>{'C', 'c'}) {
    ViewerHarness h(MenuDocument(6).BuildBlocks());
    h.Extended(scan::kDown).Extended(scan::kDown).Key(c);
    // Starts as true, so that the false expected below must come from the menu itself.
    bool opened = true;
    EXPECT_EQ(StartKeepingTheAnswer(h, opened).kind, RunOutcome::Kind::kScriptExhausted);
    EXPECT_FALSE(opened);
    EXPECT_EQ(h.state().firstLine, 1);
    EXPECT_EQ(h.Row(2), "Section 1") << h.Dump();
    EXPECT_EQ(h.menus.menu.state.menuSelection, 3) << "the highlight is kept";
  }
}

TEST(EntryMenu, ReopensOnTheEntryLastHighlighted) {
  ViewerHarness h(MenuDocument(6).BuildBlocks());
  h.ShowFirstPage();
  h.state().firstLine = 4;
  h.state().windowTop = 3;
  // This test calls ShowMenu directly and not through the start-up steps, so it has to prepare the
  // entries itself.
  h.menus.menu.PrepareMenuEntries();
  // Highlight 4 and cancel; the text stays where it was.
  h.ExtendedKeys(scan::kDown, 3).Key('C');
  // C ends ShowMenu, so the run returns; the next run has no keys left and stops with the menu
  // still on screen, where the highlight can be read.
  EXPECT_EQ(h.scripted.Run([&h] { h.menus.menu.ShowMenu(); }).kind, RunOutcome::Kind::kReturned);
  EXPECT_EQ(h.Row(2), "Section 2");
  EXPECT_EQ(h.state().firstLine, 4);
  // The next opening shows entry 4 highlighted.
  EXPECT_EQ(h.scripted.Run([&h] { h.menus.menu.ShowMenu(); }).kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(Highlighted(h, 6), 4);
}

TEST(EntryMenu, QuitsAtOnceOnQ) {
  for (const std::uint8_t q : std::initializer_list<std::uint8_t>{'q', 'Q'}) {
    ViewerHarness h(MenuDocument(6).BuildBlocks());
    h.screen.console.SetAttr(0x1E);  // the shell's colours before start-up
    // The Enter after the letter is never read. Finding it still pending shows that the first key
    // ended the program without a question.
    h.Extended(scan::kDown).Key(q).Enter();
    const RunOutcome outcome = h.StartAndDispatch();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(h.scripted.keys.Pending(), 1u) << "no question asked";
    // Ending the program clears the screen in the attribute set before the start and gives back
    // the cursor and blinking, so nothing of the menu's colours stays behind.
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 25, 0x1E)) << h.Dump();
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(h.Row(y), "") << "row " << y;
    EXPECT_FALSE(h.screen.console.Cursor().hidden());
    EXPECT_TRUE(h.scripted.display.Blinking());
  }
}

struct QuitBoxCase {
  std::vector<KeyEvent> answer;
  bool ends;
};

// Enter does not answer the question, and neither does PgDn, though its scan code is that of Q,
// which would end the program. A refused quit has to bring back the menu with entry 3 highlighted.
TEST(EntryMenu, EscAsksInTheQuitBox) {
  const std::vector<QuitBoxCase> cases = {
      {{Ord('n')}, false},
      {{Ord('N')}, false},
      {{Ord(27)}, false},
      {{Ord('x'), Ord(13), Ext(scan::kPgDn), Ord('n')}, false},  // other keys, PgDn included, are ignored
      {{Ord('y')}, true},
      {{Ord('Y')}, true},
      {{Ord('q')}, true},
      {{Ord('Q')}, true},
  };
  for (const QuitBoxCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.answer.size()) + " keys, ends " + (c.ends ? "yes" : "no"));
    ViewerHarness h(MenuDocument(6).BuildBlocks());
    h.screen.console.SetAttr(0x1E);
    h.ExtendedKeys(scan::kDown, 2).Esc();
    for (const KeyEvent& key : c.answer) h.scripted.keys.PushEvent(key);
    std::vector<std::string> box;
    h.scripted.keys.onWait = [&] {
      // Two Downs and Esc take the first three waits. The box is copied now because every answer
      // removes it before the run ends and the checks begin.
      if (h.scripted.keys.waitCount == 4) {  // the first wait in the box
        for (int y = 10; y <= 16; ++y) box.push_back(RowText(h.grid(), y, 21, 61, true));
      }
    };
    const RunOutcome outcome = h.StartAndDispatch();
    // No banner: y = 25 / 2 - 1 = 11, the box on rows 10 to 16.
    const std::string side = "\u2551" + Blanks(39) + "\u2551";
    std::string edge;
    for (int i = 0; i < 39; ++i) edge += "\u2550";
    // Seven rows prove that the fourth wait took place; the index accesses below rely on it.
    // box[i] is screen row 10 + i.
    ASSERT_EQ(box.size(), 7u);
    EXPECT_EQ(box[0], "\u2554" + edge + "\u2557");
    EXPECT_EQ(box[1], side);
    // 13 + 12 + 14 make the 39 columns between the sides, and the question starts on column 21 + 1
    // + 13 = 35.
    EXPECT_EQ(box[3], "\u2551" + Blanks(13) + "Quit ? (Y/N)" + Blanks(14) + "\u2551");
    EXPECT_EQ(box[6], "\u255a" + edge + "\u255d");
    if (c.ends) {
      EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
      EXPECT_EQ(outcome.exitCode, 0);
      EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 25, 0x1E)) << h.Dump();
      EXPECT_EQ(h.Row(13), "");
      EXPECT_FALSE(h.screen.console.Cursor().hidden());
    } else {
      EXPECT_EQ(outcome.kind, RunOutcome::Kind::kScriptExhausted);
      EXPECT_EQ(h.Row(13, true).find("Quit"), std::string::npos) << "the box is gone\n" << h.Dump();
      EXPECT_EQ(Highlighted(h, 6), 3) << "the same entry";
      EXPECT_NE(h.Row(25).find("Select with arrow keys"), std::string::npos);
    }
  }
}

// No answer follows Esc, so the run stops with the box open and it can be checked on the final
// screen.
TEST(EntryMenu, QuitBoxRowFollowsTheBannerAndTheScreen) {
  for (const int rows : {25, 43, 50}) {
    for (const int titles : {0, 2, 3}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(titles) + " titles");
      FixtureDocument doc = MenuDocument(4);
      for (int i = 1; i <= titles; ++i) doc.bannerLines.push_back("Title " + std::to_string(i));
      ViewerHarness h(doc.BuildBlocks(), HarnessOptions::WithRows(rows));
      h.Esc();
      h.StartAndDispatch();
      // Three titles put the box a row lower: on 25 rows y is 12 with three titles and 11 with
      // fewer. The box reaches from y - 1 to y + 5, with the question on y + 2.
      const int y = rows / 2 - (titles < 3 ? 1 : 0);
      EXPECT_TRUE(TextAt(h.grid(), 35, y + 2, "Quit ? (Y/N)")) << h.Dump();
      EXPECT_TRUE(TextAt(h.grid(), 21, y - 1, "\u2554")) << h.Dump();
      EXPECT_TRUE(TextAt(h.grid(), 61, y + 5, "\u255d")) << h.Dump();
    }
  }
}

// Below 25 rows the box at the middle would cover the banner's last rows: it
// moves down clear of them, as far as it still ends on the screen's last row.
TEST(EntryMenu, OnShortScreensTheQuitBoxStandsClearOfTheBanner) {
  for (int rows = 12; rows <= 24; ++rows) {
    for (const int titles : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(titles) + " titles");
      FixtureDocument doc = MenuDocument(4);
      for (int i = 1; i <= titles; ++i) doc.bannerLines.push_back("Title " + std::to_string(i));
      ViewerHarness h(doc.BuildBlocks(), HarnessOptions::WithRows(rows));
      ScreenGrid menu;
      h.scripted.keys.onWait = [&] {
        // A copy of the grid from the first wait, before Esc is read: the menu without the box, to
        // compare the banner with later.
        if (h.scripted.keys.waitCount == 1) menu = h.grid();
      };
      h.Esc();
      h.StartAndDispatch();
      // The titles and the two edge rows; without titles there is no banner and the row loop below
      // does not run.
      const int banner = titles > 0 ? titles + 2 : 0;
      const int middle = rows / 2 - (titles < 3 ? 1 : 0);
      // banner + 2 puts the box's top edge right below the banner, and rows - 5 its bottom edge on
      // the last row. On 12 rows with two titles the banner ends on row 4 and the middle is 5, so
      // y becomes 6 and the box covers rows 5 to 11. On 24 rows with three titles the middle, 12,
      // is already low enough.
      const int y = std::max(middle, std::min(banner + 2, rows - 5));
      EXPECT_TRUE(TextAt(h.grid(), 35, y + 2, "Quit ? (Y/N)")) << h.Dump();
      EXPECT_TRUE(TextAt(h.grid(), 21, y - 1, "\u2554")) << h.Dump();
      EXPECT_TRUE(TextAt(h.grid(), 61, y + 5, "\u255d")) << h.Dump();
      EXPECT_LE(y + 5, rows) << "on the screen";
      for (int row = 1; row <= banner; ++row) {
        EXPECT_EQ(RowText(h.grid(), row, 1, 80, true), RowText(menu, row, 1, 80, true))
            << "banner row " << row << " stays\n" << h.Dump();
      }
    }
  }
}

TEST(EntryMenu, AnEntryWithoutASectionLeavesTheViewerWhereItWas) {
  FixtureDocument doc = MenuDocument(3);
  // A fourth entry for three sections: it can be highlighted and accepted, but ShowMenu then
  // answers false, just as after a cancel.
  doc.menuEntries.push_back("Nowhere");
  ViewerHarness h(doc.BuildBlocks());
  h.Extended(scan::kEnd).Enter();
  bool opened = true;
  EXPECT_EQ(StartKeepingTheAnswer(h, opened).kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(h.state().firstLine, 1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(h.Row(2), "Section 1") << h.Dump();
  EXPECT_EQ(h.menus.menu.state.menuSelection, 4);
}

TEST(EntryMenu, ThreeColumnsCutTheEntriesForTheRestOfTheRun) {
  ViewerHarness h(MenuDocument(34, "A rather long menu entry ").BuildBlocks());
  h.Extended(scan::kDown).Enter();
  h.StartAndDispatch();
  EXPECT_EQ(h.menus.menu.state.menuEntryWidth, 22);
  // The cut is made in the settings' entries and not just on screen, so it remains after the menu
  // has closed.
  for (int i = 1; i <= 34; ++i) EXPECT_EQ(h.viewer.state().settings.menuEntry(i), "A rather long menu ent") << "entry " << i;
  // Columns 6, 30 and 54: the first entry of each on row 14 - 6 + 1.
  h.menus.menu.state.menuSelection = 1;
  EXPECT_EQ(h.scripted.Run([&h] { h.menus.menu.ShowMenu(); }).kind, RunOutcome::Kind::kScriptExhausted);
  // Three entries of 22 characters with two blanks between them take 70 columns; the range from 6
  // to 78 has 73, hence the three blanks at the end.
  EXPECT_EQ(RowText(h.grid(), 9, 6, 78, true),
            "A rather long menu ent  A rather long menu ent  A rather long menu ent" + Blanks(3));
  EXPECT_EQ(h.menus.menu.Layout().x3, 54);
}

TEST(EntryMenu, ResizeRedrawsTheMenuAndTheQuitBox) {
  ViewerHarness h(MenuDocument(6).BuildBlocks());
  // A resize arrives as an event among the keys. This handler passes it on to the viewer, so that
  // the open menu or box can be drawn for the new size.
  h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
  h.Extended(scan::kDown);
  h.scripted.keys.PushResize(40);
  std::string bottomAt40, quitAt40;
  h.scripted.keys.onWait = [&] {
    // Down and the resize take the first two waits, so the third sees the menu on 40 rows. Esc is
    // read there, and the fourth wait sees the box before the resize to 30.
    if (h.scripted.keys.waitCount == 3) bottomAt40 = h.Row(40, true);
    if (h.scripted.keys.waitCount == 4) quitAt40 = RowText(h.grid(), 21, 35, 46);
  };
  h.Esc();
  h.scripted.keys.PushResize(30);
  // n closes the box and C the menu, so the last checks see the text on 30 rows.
  h.Key('n').Key('C');
  EXPECT_EQ(h.StartAndDispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(bottomAt40.substr(0, 9), "\u2514\u2500\u2500");
  EXPECT_NE(bottomAt40.find(kPrompt), std::string::npos);
  EXPECT_EQ(quitAt40, "Quit ? (Y/N)") << "40 rows: y = 19";
  // Back in the text on 30 rows: the status line on row 30.
  EXPECT_EQ(h.state().screenRows, 30);
  EXPECT_EQ(h.Row(2), "Section 1");
  EXPECT_NE(h.Row(30).find("<Q>uit"), std::string::npos) << h.Dump();
}

TEST(EntryMenu, ResizeWithTheQuitBoxOpenDrawsItForTheNewRows) {
  ViewerHarness h(MenuDocument(6).BuildBlocks());
  h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
  h.Esc();
  h.scripted.keys.PushResize(30);
  EXPECT_EQ(h.StartAndDispatch().kind, RunOutcome::Kind::kScriptExhausted);
  // 30 rows: y = 14, the question on row 16; nothing of the old box on row 13.
  EXPECT_TRUE(TextAt(h.grid(), 35, 16, "Quit ? (Y/N)")) << h.Dump();
  // The question stood on row 13 while the screen had 25 rows; that row now holds the new box's
  // top edge.
  EXPECT_EQ(h.Row(13, true).find("Quit"), std::string::npos);
  // Entry 1 is on row 11, above the box, so its highlight can be checked with the box still open.
  EXPECT_EQ(Highlighted(h, 6), 1);
}

}  // namespace
}  // namespace selfdoc
