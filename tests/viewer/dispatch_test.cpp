// The key loop on the scripted backend: keys in, the window and the status
// line out.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/video.h"
#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

using key::kCtrlS;
using key::kTab;

FixtureDocument Lines(int count) {
  FixtureDocument doc;
  doc.title = "Guide";
  doc.AddLines(count);
  return doc;
}

// A hundred lines with an entry menu of one or two entries, a section each.
FixtureDocument WithMenu(std::vector<std::string> entries) {
  FixtureDocument doc = Lines(100);
  doc.sections = entries.size() == 1 ? std::vector<std::uint16_t>{1} : std::vector<std::uint16_t>{1, 50};
  doc.menuEntries = std::move(entries);
  return doc;
}

// What row k + 1 of the window shows for line n: "Line n" with columnOffset
// columns hidden and the left edge mark; blank above the last line.
std::string ExpectedRow(int n, int lineCount, int columnOffset) {
  if (n > lineCount) return "";
  const std::string text = "Line " + std::to_string(n);
  if (columnOffset == 0) return text;
  const std::size_t offset = static_cast<std::size_t>(columnOffset);
  // The mark covers column 1, the first visible character.
  return "\u00ab" + (offset + 1 < text.size() ? text.substr(offset + 1) : std::string());
}

// The window shows lines from firstLine on, the status line shows the position
// figure (the last line on screen and how far that is into the text), and the
// title line stands.
::testing::AssertionResult ShowsWindowFrom(const ViewerHarness& h, int firstLine, int columnOffset,
                                           std::string_view figure) {
  const ViewerState& s = h.viewer.state();
  std::vector<std::string> expected;
  for (int k = 1; k <= s.screenRows - 2; ++k) expected.push_back(ExpectedRow(firstLine + k - 1, s.lineCount, columnOffset));
  ::testing::AssertionResult rows = h.RowsAre(2, expected);
  if (!rows) return rows;
  ::testing::AssertionResult figureOk = TextAt(h.grid(), 4, s.screenRows, figure);
  if (!figureOk) return figureOk << "\n" << h.Dump();
  if (h.Row(1).rfind("Guide", 0) != 0) return ::testing::AssertionFailure() << "title line\n" << h.Dump();
  return ::testing::AssertionSuccess();
}

// One scenario: a fresh document of so many lines, the keys typed into it and what the viewer must
// show once the script has run out.
struct KeyCase {
  std::string name;
  int lines;
  std::function<void(ViewerHarness&)> keys;
  int firstLine;
  // Right stops at 186. Tab adds 8 only while the offset is below 186, so from 1 it gets to 185
  // and then 193, from 0 to 184 and then 192, and at 186 it does nothing. Steps to the left stop
  // at 0: Shift-Tab at 3 gives 0.
  int columnOffset;
  std::string figure;
};

TEST(Dispatch, KeyEdgeCases) {
  // The inner function copies n, because it runs from the table after this call has returned.
  const auto down = [](int n) { return [n](ViewerHarness& h) { h.ExtendedKeys(scan::kDown, n); }; };
  const std::vector<KeyCase> cases = {
      {"Up at the top", 100, [](ViewerHarness& h) { h.Extended(scan::kUp); }, 1, 0, "   23  23%"},
      {"PgUp at the top", 100, [](ViewerHarness& h) { h.Extended(scan::kPgUp); }, 1, 0, "   23  23%"},
      {"Down", 100, down(3), 4, 0, "   26  26%"},
      {"blank", 100, [](ViewerHarness& h) { h.Keys(' ', 2); }, 3, 0, "   25  25%"},
      {"Up after Down", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kDown, 5).ExtendedKeys(scan::kUp, 2); },
       4, 0, "   26  26%"},
      {"PgUp from 20", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kDown, 19).Extended(scan::kPgUp); },
       1, 0, "   23  23%"},
      {"PgUp from 23", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kDown, 22).Extended(scan::kPgUp); },
       1, 0, "   23  23%"},
      {"PgUp from 24", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kDown, 23).Extended(scan::kPgUp); },
       2, 0, "   24  24%"},
      {"PgDn", 100, [](ViewerHarness& h) { h.Extended(scan::kPgDn); }, 23, 0, "   45  45%"},
      {"PgDn at the end", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kPgDn, 6); }, 89, 0, "  100 100%"},
      {"PgDn short of a page", 30, [](ViewerHarness& h) { h.ExtendedKeys(scan::kPgDn, 3); }, 23, 0, "   30 100%"},
      {"PgDn when the last line is on screen", 20, [](ViewerHarness& h) { h.Extended(scan::kPgDn); },
       1, 0, "   20 100%"},
      {"End", 100, [](ViewerHarness& h) { h.Extended(scan::kEnd); }, 78, 0, "  100 100%"},
      {"End on a short document", 10, [](ViewerHarness& h) { h.Extended(scan::kEnd); }, 1, 0, "   10 100%"},
      {"End on a full window", 23, [](ViewerHarness& h) { h.Extended(scan::kEnd); }, 1, 0, "   23 100%"},
      {"End one line over", 24, [](ViewerHarness& h) { h.Extended(scan::kEnd); }, 2, 0, "   24 100%"},
      // Down alone: it brings the last line onto the window's bottom row, and
      // no further.
      {"Down to the last line", 30, down(7), 8, 0, "   30 100%"},
      {"Down one short of the last line", 30, down(6), 7, 0, "   29  97%"},
      {"Down stops at the last line", 30, down(12), 8, 0, "   30 100%"},
      {"Down at the end", 30, [](ViewerHarness& h) { h.Extended(scan::kEnd).Extended(scan::kDown).Key(' '); },
       8, 0, "   30 100%"},
      {"Home", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kPgDn, 2).Extended(scan::kHome); }, 1, 0, "   23  23%"},
      {"Ctrl-PgUp", 100, [](ViewerHarness& h) { h.Extended(scan::kPgDn).Extended(scan::kCtrlPgUp); },
       1, 0, "   23  23%"},
      {"Ctrl-PgDn as End", 100, [](ViewerHarness& h) { h.Extended(scan::kCtrlPgDn); }, 78, 0, "  100 100%"},
      {"Right at 186", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kRight, 190); }, 1, 186, "   23  23%"},
      {"Tab to 193", 100, [](ViewerHarness& h) { h.Extended(scan::kRight).Keys(kTab, 30); }, 1, 193, "   23  23%"},
      {"Tab from 0 stops at 192", 100, [](ViewerHarness& h) { h.Keys(kTab, 30); }, 1, 192, "   23  23%"},
      {"Tab at 186", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kRight, 186).Key(kTab); }, 1, 186, "   23  23%"},
      {"Ctrl-Right", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kCtrlRight, 2); }, 1, 16, "   23  23%"},
      {"Shift-F1", 100, [](ViewerHarness& h) { h.Extended(scan::kShiftF1); }, 1, 8, "   23  23%"},
      {"Left at 0", 100, [](ViewerHarness& h) { h.Extended(scan::kLeft); }, 1, 0, "   23  23%"},
      {"Left", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kRight, 3).Extended(scan::kLeft); },
       1, 2, "   23  23%"},
      {"Shift-Tab below 8", 100, [](ViewerHarness& h) { h.ExtendedKeys(scan::kRight, 3).Extended(scan::kShiftTab); },
       1, 0, "   23  23%"},
      {"Shift-Tab at 0", 100, [](ViewerHarness& h) { h.Extended(scan::kShiftTab); }, 1, 0, "   23  23%"},
      {"Del", 100, [](ViewerHarness& h) { h.Keys(kTab, 3).Extended(scan::kDel); }, 1, 16, "   23  23%"},
      {"Ctrl-Left", 100, [](ViewerHarness& h) { h.Keys(kTab, 2).Extended(scan::kCtrlLeft); }, 1, 8, "   23  23%"},
      {"keys of later commands", 100,
       [](ViewerHarness& h) {
         // Keys without a command in a viewer that has nothing bound; they must leave the window
         // where it is. The escape \x0c ends at the T, which is no hex digit; a letter from A to F
         // in its place would be read as part of the escape.
         h.Text("ZFR\r\x0cTPMXHIfrtpmxhi").Extended(scan::kF1).Extended(scan::kF10).Extended(scan::kIns);
       },
       1, 0, "   23  23%"},
      {"lower case b twice", 100, [](ViewerHarness& h) { h.Text("bb"); }, 1, 0, "   23  23%"},
      {"lower case s, then Ctrl-S", 100,
       [](ViewerHarness& h) { h.ExtendedKeys(scan::kDown, 4).Key('s').Extended(scan::kHome).Key(kCtrlS); },
       5, 0, "   27  27%"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Lines(c.lines).BuildBlocks());
    h.ShowFirstPage();
    c.keys(h);
    const RunOutcome outcome = h.Dispatch();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kScriptExhausted);
    EXPECT_EQ(h.state().firstLine, c.firstLine);
    // windowTop runs one behind firstLine; a command that moves one must move the other.
    EXPECT_EQ(h.state().windowTop, c.firstLine - 1);
    EXPECT_EQ(h.state().columnOffset, c.columnOffset);
    EXPECT_TRUE(ShowsWindowFrom(h, c.firstLine, c.columnOffset, c.figure));
    // The case with b twice must end without a mark, and no other key in the table may set one.
    EXPECT_FALSE(h.state().markActive);
  }
}

TEST(Dispatch, QEndsTheLoopWithoutAQuestion) {
  for (const std::uint8_t q : {std::uint8_t{'Q'}, std::uint8_t{'q'}}) {
    ViewerHarness h(Lines(100).BuildBlocks());
    h.ShowFirstPage();
    // The first Down shows that keys before Q act, the second that the loop leaves what follows it
    // unread.
    h.Extended(scan::kDown).Key(q).Extended(scan::kDown);
    EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kReturned);
    EXPECT_EQ(h.state().firstLine, 2);
    EXPECT_EQ(h.scripted.keys.Pending(), 1u);  // the key after Q is not read
    EXPECT_TRUE(h.viewer.RunKey(KeyCode{q, false})) << "the key is read upper-cased, as Q";
  }
}

TEST(Dispatch, ExtendedKeysWithTheCodeOfQDoNotQuit) {
  // PgDn is 0x51, the code of "Q"; Alt-F10 (0x71) upper-cases to it.
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  h.Extended(scan::kPgDn).Extended(0x71);
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
  // Two pages of 22 lines: 1, 23, 45, with 45 + 22 = 67 as the last line shown. Only the extended
  // flag keeps these codes from being Q.
  EXPECT_EQ(h.state().firstLine, 45);  // both acted as PgDn
  EXPECT_TRUE(ShowsWindowFrom(h, 45, 0, "   67  67%"));
}

TEST(Dispatch, PositionIsRefreshedAfterEveryKey) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  // Ten characters of junk over the figure, in another colour. Z has no command, so only the
  // loop's own refresh after a key can bring both text and colour back.
  h.screen.video.PutString(4, 25, 0x4F, "xxxxxxxxxx");
  h.Key('Z');  // no command
  h.Dispatch();
  EXPECT_TRUE(TextAt(h.grid(), 4, 25, "   23  23%")) << h.Dump(25, 25);
  EXPECT_TRUE(RectHasAttr(h.grid(), 4, 25, 13, 25, h.state().statusAttr));
}

// Commands of the layers above the viewer, bound as the frame binds them: each
// records its name when it runs.
struct BoundCommands {
  std::vector<std::string> ran;
  // The bound function holds a pointer to this object, which must therefore stay where it is for
  // as long as the harness may run keys. The name is copied.
  void Bind(ViewerHarness& h, KeyCode key, std::string name) {
    h.viewer.BindCommand(key, [this, name] { ran.push_back(name); });
  }
};

TEST(Dispatch, BoundCommandsRunOnTheirKeysAfterTheLoopsRules) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  BoundCommands bound;
  bound.Bind(h, {'F', false}, "find");
  bound.Bind(h, {'R', false}, "repeat");
  bound.Bind(h, {key::kCtrlL, false}, "repeat by Ctrl-L");
  bound.Bind(h, {'M', false}, "menu");
  bound.Bind(h, {scan::kF1, true}, "help");
  // Nothing is bound to Enter or F10: the loop runs the commands of R and M for them. So R, r and
  // Enter make three repeats, and m, F10 and Ctrl-F7 three menus.
  h.Text("fRr").Enter().Key(key::kCtrlL).Key('m');
  h.Extended(scan::kF10).Extended(0x64);  // Ctrl-F7 upper-cases to F10
  h.Extended(scan::kF1).Key(';');          // the semicolon has F1's code, not its flag
  h.Extended(scan::kIns).Extended(0x72);  // extended keys with the code of "R" (Ins, Ctrl-PrtSc)
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(bound.ran, (std::vector<std::string>{"find", "repeat", "repeat", "repeat", "repeat by Ctrl-L", "menu",
                                                 "menu", "menu", "help"}));
  EXPECT_TRUE(ShowsWindowFrom(h, 1, 0, "   23  23%"));
}

TEST(Dispatch, TheFigureFollowsABoundCommand) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  // A command that moves the window, as find does when it finds a line.
  h.viewer.BindCommand({'F', false}, [&h] {
    // Line and zero-based top are set together, and the command draws the window itself. The
    // figure is left to the loop, which must come to 51 + 22 = 73.
    h.state().firstLine = 51;
    h.state().windowTop = 50;
    h.viewer.DrawWindow();
  });
  h.Key('F');
  h.Dispatch();
  EXPECT_TRUE(ShowsWindowFrom(h, 51, 0, "   73  73%"));
}

TEST(Dispatch, ABindingTakesThePlaceOfTheViewersOwn) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  BoundCommands bound;
  bound.Bind(h, {scan::kDown, true}, "down");
  h.Extended(scan::kDown);
  h.Dispatch();
  EXPECT_EQ(bound.ran, (std::vector<std::string>{"down"}));
  // Still 1: the binding replaces the viewer's own Down and does not run beside it.
  EXPECT_EQ(h.state().firstLine, 1);
}

TEST(Dispatch, EachViewerHasItsOwnCommands) {
  ViewerHarness first(Lines(100).BuildBlocks());
  ViewerHarness second(Lines(100).BuildBlocks());
  first.ShowFirstPage();
  second.ShowFirstPage();
  BoundCommands bound;
  bound.Bind(first, {'F', false}, "find in the first");
  // Both viewers live at once, so a table shared between them would let this F run the command
  // bound in the first.
  second.Key('F').Extended(scan::kDown);
  second.Dispatch();
  EXPECT_TRUE(bound.ran.empty());
  EXPECT_EQ(second.state().firstLine, 2);  // the second viewer's own Down still works
  first.Key('F');
  first.Dispatch();
  EXPECT_EQ(bound.ran, (std::vector<std::string>{"find in the first"}));
}

TEST(Dispatch, EscOpensTheMenuBoundToMWhenThereIsAnEntryMenu) {
  ViewerHarness h(WithMenu({"First", "Second"}).BuildBlocks());
  h.ShowFirstPage();
  BoundCommands bound;
  bound.Bind(h, {'M', false}, "menu");
  // Nothing is bound to Esc itself; with two entries the loop hands it to the command of M.
  h.Esc();
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(bound.ran, (std::vector<std::string>{"menu"}));
}

TEST(Dispatch, EscAsksTheQuitQuestionWithOneMenuEntryAlthoughAMenuIsBound) {
  ViewerHarness h(WithMenu({"Only"}).BuildBlocks());
  h.ShowFirstPage();
  BoundCommands bound;
  bound.Bind(h, {'M', false}, "menu");
  std::string question;
  h.scripted.keys.onWait = [&] {
    // Wait 1 is for Esc and wait 2 for the answer. The row must be copied during the wait, for
    // after N the status line is back.
    if (h.scripted.keys.waitCount == 2) question = RowText(h.grid(), 25, 1, 17, true);
  };
  h.Esc().Key('N');
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(question, "  Quit? (Y/N) Y  ");
  EXPECT_TRUE(bound.ran.empty());
}

struct QuitCase {
  std::string answer;  // keys after Esc
  bool ends;
};

TEST(Dispatch, QuitQuestion) {
  // Enter takes the Y on offer, and Esc counts as no. Other keys are passed over and the question
  // stays open: in "xqN" only N answers, and q does not quit; in "a Y" the a and the blank are
  // skipped.
  const std::vector<QuitCase> cases = {
      {"\r", true}, {"Y", true}, {"y", true}, {"N", false}, {"n", false}, {"\x1b", false}, {"xqN", false},
      {"a Y", true},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE("answer " + c.answer);
    ViewerHarness h(WithMenu({"Only"}).BuildBlocks());  // one entry: Esc asks the question
    // Set before start-up, which must remember it: on the way out the whole screen is cleared in
    // this colour.
    h.screen.console.SetAttr(0x1E);  // the shell's colours before start-up
    h.ShowFirstPage();
    h.ExtendedKeys(scan::kDown, 2);
    // Taken from column 14 on, because the figure in columns 4 to 13 still belongs to the first
    // page here and will change with the two Downs.
    const std::string statusBefore = RowText(h.grid(), 25, 14, 80, true);

    std::string question;
    std::string questionRight;
    bool questionInBlackAndWhite = false;
    bool rowInBlackAndWhite = false;
    CursorState cursor;
    h.scripted.keys.onWait = [&] {
      // Waits 1 to 3 are for Down, Down and Esc.
      if (h.scripted.keys.waitCount == 4) {  // the first wait inside the question
        question = RowText(h.grid(), 25, 1, 17, true);
        questionRight = RowText(h.grid(), 25, 18, 80, true);
        questionInBlackAndWhite = RectHasAttr(h.grid(), 1, 25, 17, 25, 0x07);
        rowInBlackAndWhite = RectHasAttr(h.grid(), 1, 25, 80, 25, 0x07);
        cursor = h.screen.console.Cursor();
      }
    };
    h.Esc().Text(c.answer);
    const RunOutcome outcome = h.Dispatch();

    EXPECT_EQ(question, "  Quit? (Y/N) Y  ");
    EXPECT_TRUE(questionInBlackAndWhite);
    EXPECT_EQ(questionRight, std::string(63, ' ')) << "the question owns the whole row";
    EXPECT_TRUE(rowInBlackAndWhite);
    // Column 15 holds the Y after the question: the cursor stands on the answer that Enter takes.
    EXPECT_EQ(cursor.x, 15);
    EXPECT_EQ(cursor.y, 25);
    EXPECT_FALSE(cursor.hidden());
    if (c.ends) {
      EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
      EXPECT_EQ(outcome.exitCode, 0);
      // Ending gives the screen back: blank rows in the shell's colours, the cursor visible at the
      // top left, and blinking on.
      EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 25, 0x1E)) << h.Dump();
      for (int y = 1; y <= 25; ++y) EXPECT_EQ(h.Row(y), "") << "row " << y;
      EXPECT_FALSE(h.screen.console.Cursor().hidden());
      EXPECT_EQ(h.screen.console.Cursor().x, 1);
      EXPECT_EQ(h.screen.console.Cursor().y, 1);
      EXPECT_TRUE(h.scripted.display.Blinking());
    } else {
      EXPECT_EQ(outcome.kind, RunOutcome::Kind::kScriptExhausted);
      EXPECT_TRUE(h.screen.console.Cursor().hidden());
      EXPECT_TRUE(ShowsWindowFrom(h, 3, 0, "   25  25%"));
      EXPECT_EQ(RowText(h.grid(), 25, 14, 80, true), statusBefore);
      EXPECT_TRUE(RectHasAttr(h.grid(), 1, 25, 80, 25, h.state().statusAttr)) << h.Dump(25, 25);
    }
  }
}

TEST(Dispatch, EscWithAnEntryMenuAsksNothing) {
  ViewerHarness h(WithMenu({"First", "Second"}).BuildBlocks());
  h.ShowFirstPage();
  const std::string statusBefore = h.Row(25, true);
  std::string statusAtWait;
  h.scripted.keys.onWait = [&] { statusAtWait = h.Row(25, true); };
  // If a question were open, Y would end the program, so an exhausted script shows that there was
  // none. No menu is bound here, so Esc has no effect.
  h.Esc().Key('Y');
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(statusAtWait, statusBefore);
  EXPECT_TRUE(h.screen.console.Cursor().hidden());
}

TEST(Dispatch, AltCCyclesTheSchemesOnColour) {
  FixtureDocument doc = Lines(100);
  doc.colourScheme = 17;
  doc.ownTextAttr = 0x2E;
  doc.ownStatusAttr = 0x5F;
  ViewerHarness h(doc.BuildBlocks());
  h.ShowFirstPage();
  struct Step {
    int scheme;
    TextAttr text;
    TextAttr status;
  };
  // One press and one Dispatch at a time, so that each scheme can be looked at: 17 goes to 18,
  // wraps to 0, then 1 and 2. Scheme 1 takes the document's own colours, the 0x2E and 0x5F set
  // above.
  for (const Step step : {Step{18, 0xF0, 0x70}, Step{0, 0x07, 0x70}, Step{1, 0x2E, 0x5F}, Step{2, 0x07, 0x40}}) {
    h.Extended(scan::kAltC);
    h.Dispatch();
    EXPECT_EQ(h.viewer.state().settings.colourScheme, step.scheme);
    EXPECT_EQ(h.state().textAttr, step.text);
    EXPECT_EQ(h.state().statusAttr, step.status);
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 2, 80, 24, step.text)) << "scheme " << step.scheme << "\n" << h.Dump();
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 1, step.status)) << "scheme " << step.scheme;
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 25, 80, 25, step.status)) << "scheme " << step.scheme;
    EXPECT_TRUE(ShowsWindowFrom(h, 1, 0, "   23  23%"));
  }
}

TEST(Dispatch, AltCSetsTheMessageColourOfTheNewScheme) {
  FixtureDocument doc = Lines(100);
  doc.colourScheme = 3;
  ViewerHarness h(doc.BuildBlocks());
  h.ShowFirstPage();
  EXPECT_EQ(h.state().messageAttr, 0x1F);
  h.Extended(scan::kAltC);
  h.Dispatch();
  EXPECT_EQ(h.state().messageAttr, 0x0F);  // scheme 4
}

TEST(Dispatch, AltCDoesNothingOnMonochrome) {
  FixtureDocument doc = Lines(100);
  doc.colourScheme = 5;
  ViewerHarness h(doc.BuildBlocks(), HarnessOptions::Monochrome());
  h.ShowFirstPage();
  // Copies, not references: the harness goes on changing its own grid and state, and the
  // comparison needs them as they were before the keys.
  const ScreenGrid before = h.grid();
  const ViewerState stateBefore = h.state();
  h.Extended(scan::kAltC).Extended(scan::kAltC);
  h.Dispatch();
  EXPECT_EQ(h.viewer.state().settings.colourScheme, 5);
  EXPECT_EQ(h.state().textAttr, stateBefore.textAttr);
  EXPECT_EQ(h.state().emphasisAttr1, 0x0E);
  EXPECT_TRUE(GridsEqual(before, h.grid()));
}

// The resize call as RunViewer connects it.
void ConnectResize(ViewerHarness& h) {
  h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
}

TEST(Dispatch, ResizeRedrawsForTheNewRowCount) {
  ViewerHarness h(Lines(100).BuildBlocks());
  ConnectResize(h);
  h.ShowFirstPage();
  h.ExtendedKeys(scan::kDown, 5);
  h.scripted.keys.PushResize(40);
  h.Extended(scan::kDown);
  h.Dispatch();
  EXPECT_EQ(h.state().screenRows, 40);
  EXPECT_EQ(h.grid().rows(), 40);
  EXPECT_EQ(h.state().firstLine, 7);
  EXPECT_TRUE(ShowsWindowFrom(h, 7, 0, "   44  44%"));
  EXPECT_EQ(h.Row(39), "Line 44");  // 38 text lines
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 40, 80, 40, h.state().statusAttr));

  // Back to 25 rows: the top line stays.
  h.scripted.keys.PushResize(25);
  // The script holds nothing but the resize, so the redraw cannot lean on a key. The last line
  // shown is 7 + 22 = 29.
  h.Dispatch();
  EXPECT_EQ(h.state().screenRows, 25);
  EXPECT_EQ(h.state().firstLine, 7);
  EXPECT_TRUE(ShowsWindowFrom(h, 7, 0, "   29  29%"));
  EXPECT_TRUE(TextAt(h.grid(), 4, 25, "   29  29%"));
}

TEST(Dispatch, ResizeWhileTheQuitQuestionIsOpenRedrawsTheQuestion) {
  ViewerHarness h(WithMenu({"Only"}).BuildBlocks());  // one entry: Esc asks the question
  ConnectResize(h);
  h.ShowFirstPage();
  std::string question;
  std::string statusRow;
  CursorState cursor;
  h.scripted.keys.onWait = [&] {
    // Wait 1 takes Esc and wait 2 the resize. By now the question must be on row 40, and row 25
    // has become a text row.
    if (h.scripted.keys.waitCount == 3) {  // the first wait after the resize
      question = RowText(h.grid(), 40, 1, 17, true);
      statusRow = RowText(h.grid(), 25, 1, 80, true);
      cursor = h.screen.console.Cursor();
    }
  };
  h.Esc();
  h.scripted.keys.PushResize(40);
  h.Key('N');
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(question, "  Quit? (Y/N) Y  ");
  EXPECT_EQ(cursor.x, 15);
  EXPECT_EQ(cursor.y, 40);
  EXPECT_FALSE(cursor.hidden());
  EXPECT_EQ(statusRow.find("Quit?"), std::string::npos) << "no question left on the old status row";
  EXPECT_EQ(RowText(h.grid(), 40, 1, 17, true).find("Quit?"), std::string::npos) << "answered: the status line is back";
}

TEST(Dispatch, ResizeMovesAFollowingMarkAtOnce) {
  ViewerHarness h(Lines(100).BuildBlocks());
  ConnectResize(h);
  h.ShowFirstPage();
  h.Key('B');  // marks from the window's last line, and follows it
  h.scripted.keys.PushResize(40);
  h.Dispatch();
  ASSERT_TRUE(h.state().markActive);
  EXPECT_EQ(h.state().markFirst, 23);
  EXPECT_EQ(h.state().markLast, 38) << "the last line of the taller window";
  const TextAttr marked = h.grid().Cell(1, 24).attr;  // line 23
  EXPECT_NE(h.grid().Cell(1, 2).attr, marked);        // line 1
  EXPECT_EQ(h.grid().Cell(1, 39).attr, marked) << "line 38 is drawn marked";
}

TEST(Dispatch, ResizeKeepsPageMovesWorkingOnATinyScreen) {
  ViewerHarness h(Lines(100).BuildBlocks());
  ConnectResize(h);
  h.ShowFirstPage();
  // Three rows leave one text line. A page of one line less than the window would be 0 and the
  // keys would stand still, so the step must be at least 1: from 1 to 2, to 3 and back to 2.
  h.scripted.keys.PushResize(3);
  h.Extended(scan::kPgDn).Extended(scan::kPgDn).Extended(scan::kPgUp);
  h.Dispatch();
  EXPECT_EQ(h.state().screenRows, 3);
  EXPECT_EQ(h.state().firstLine, 2);  // one line per page
  EXPECT_EQ(h.Row(2), "Line 2");
}

}  // namespace
}  // namespace selfdoc
