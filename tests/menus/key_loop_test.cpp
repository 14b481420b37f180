// The menu, help and information keys in the viewer's key loop, bound as the
// frame binds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "screen/keyboard.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using fixtures::MenuDocument;
using fixtures::SectionLine;

// The prompt stands inside the frame's bottom row, not at its start, so the test searches the row
// for it. Finding it is the test's sign that a menu is open.
constexpr std::string_view kPromptStart = "Select with arrow keys";

// One key pressed in the text. With a single entry there is nothing to choose from, so the same
// keys open no menu.
struct OpenCase {
  std::string name;
  KeyCode key;
  int entries;
  bool opens;
};

TEST(MenuKeys, MF10AndEscOpenTheMenuFromTheText) {
  const std::vector<OpenCase> cases = {
      {"M", {'M', false}, 6, true},
      {"m", {'m', false}, 6, true},
      {"F10", {scan::kF10, true}, 6, true},
      {"Esc", {key::kEsc, false}, 6, true},
      {"M with one entry", {'M', false}, 1, false},
      {"F10 with one entry", {scan::kF10, true}, 1, false},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureDocument doc = MenuDocument(c.entries);
    doc.AddLines(40);  // more than a screen, so that Down moves
    ViewerHarness h(doc.BuildBlocks());
    h.BindMenuCommands();
    h.ShowFirstPage();
    // ShowFirstPage and Dispatch go round the start-up menu here, so the entries are prepared by
    // hand before M can list them.
    h.menus.menu.PrepareMenuEntries();
    h.ExtendedKeys(scan::kDown, 2);
    h.scripted.keys.PushEvent(KeyEvent::Key(c.key));
    std::string bottom;
    // The waits run Down, Down, the key under test, C. The fourth wait therefore sees the screen
    // after the tested key was handled and before C closes the menu.
    h.scripted.keys.onWait = [&] {
      if (h.scripted.keys.waitCount == 4) bottom = h.Row(25);
    };
    h.Key('C');
    EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
    EXPECT_EQ(bottom.find(kPromptStart) != std::string::npos, c.opens) << bottom;
    // After C (or, without a menu, C doing nothing) the text stands where it was.
    EXPECT_EQ(h.state().firstLine, 3);
    // The text's first line is drawn on row 2. Two Downs take firstLine from 1 to 3, which is the
    // third line of section 1.
    EXPECT_EQ(h.Row(2), "third line") << h.Dump();
  }
}

TEST(MenuKeys, TheMenuComesBackOnTheEntryLastChosen) {
  ViewerHarness h(MenuDocument(6).BuildBlocks());
  h.BindMenuCommands();
  // The start-up menu: entry 4; then M shows it highlighted, and Enter keeps it.
  h.ExtendedKeys(scan::kDown, 3).Enter().Key('M');
  std::string highlighted;
  TextAttr highlightAttr = 0;
  h.scripted.keys.onWait = [&] {
    // Three Downs, Enter and M use up five waits. The sixth is the reopened menu waiting for the
    // last Enter. Six entries fill rows 11 to 16, so entry 4 is on row 14.
    if (h.scripted.keys.waitCount == 6) {
      highlighted = RowText(h.grid(), 14, 38, 44);
      highlightAttr = h.AttrAt(38, 14);
    }
  };
  h.Enter();
  EXPECT_EQ(h.StartAndDispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(highlighted, "Entry 4");
  EXPECT_EQ(highlightAttr, MakeAttr(0, 15));
  // SectionLine(4) is 3 * 3 + 1 = 10.
  EXPECT_EQ(h.state().firstLine, SectionLine(4));
  EXPECT_EQ(h.Row(2), "Section 4");
}

TEST(MenuKeys, EscInTheMenuThenYEndsTheProgramWithTheTerminalGivenBack) {
  ViewerHarness h(MenuDocument(6).BuildBlocks());
  h.BindMenuCommands();
  // The colour is set before the start, so finding it on all 80 by 25 cells afterwards shows that
  // the end of the program restored it.
  h.screen.console.SetAttr(0x1E);
  // C leaves the start-up menu, the first Esc opens the menu from the text, the second asks to
  // quit, and y confirms.
  h.Key('C').Esc().Esc().Key('y');
  const RunOutcome outcome = h.StartAndDispatch();
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 25, 0x1E)) << h.Dump();
  EXPECT_FALSE(h.screen.console.Cursor().hidden());
  EXPECT_TRUE(h.scripted.display.Blinking());
}

TEST(MenuKeys, HAndF1ShowTheHelpAndIShowsTheInformation) {
  struct Case {
    std::string name;
    KeyCode key;
    std::string row3;  // while the screen waits for its key
  };
  const std::vector<Case> cases = {
      {"H", {'H', false}, "\u2502Keys: all of them"},
      {"h", {'h', false}, "\u2502Keys: all of them"},
      {"F1", {scan::kF1, true}, "\u2502Keys: all of them"},
      {"I", {'I', false}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureDocument doc = MenuDocument(1);
    doc.infoLines = {"An information line"};
    HarnessOptions options;
    options.helpFile = "Keys: all of them\n";
    ViewerHarness h(doc.BuildBlocks(), options);
    h.BindMenuCommands();
    h.ShowFirstPage();
    const ScreenGrid before = h.grid();
    h.scripted.keys.PushEvent(KeyEvent::Key(c.key));
    std::vector<std::string> shown;
    h.scripted.keys.onWait = [&] {
      // The first wait takes the key under test. The second is the help or information screen
      // waiting for x, the moment to copy it.
      if (h.scripted.keys.waitCount == 2) shown = ScreenRows(h.grid());
    };
    h.Key('x');
    EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
    // An assertion that stops the test, because the checks below index into the rows.
    ASSERT_EQ(shown.size(), 25u);
    if (c.key.code == 'I') {
      EXPECT_NE(shown[7].find("An information line"), std::string::npos);
    } else {
      // Both strings are UTF-8, so size() counts the three bytes of the frame character and the
      // prefix comparison stays exact.
      EXPECT_EQ(shown[2].substr(0, c.row3.size()), c.row3);
    }
    EXPECT_TRUE(GridsEqual(before, h.grid())) << "the text comes back";
  }
}

}  // namespace
}  // namespace selfdoc
