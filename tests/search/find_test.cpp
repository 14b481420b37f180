// Find and repeat in the key loop: the questions, the scope, the hit's row,
// the repeat, the progress figure, Esc, and the failure messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "search_fixture.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using search_fixture::FiguresShownWhileSearching;
using search_fixture::Find;
using search_fixture::HitColumns;
using search_fixture::HitText;
using search_fixture::LinesWith;
using search_fixture::Searching;

// A word put into the manuscript, the word typed at the prompt, and whether the two should match.
struct FoldCase {
  std::string stored;
  std::string typed;
  bool found;
};

// In ASCII '[' and '{', or '@' and '`', lie 32 apart just as a capital and its small letter do.
// Folding by that distance alone would wrongly match them, so these pairs must miss, while letters
// beside such signs must still fold.
TEST(Find, FoldsTheCaseOfAToZOnly) {
  const std::vector<FoldCase> cases = {
      {"HELLO", "hello", true},     {"HeLLo", "hello", true},   {"hello", "HELLO", true},
      {"hello", "hElLo", true},     {"[x]", "{x}", false},       {"{x}", "[X]", false},
      {"@home", "`home", false},    {"`home", "`HOME", true},    {"a-b", "A_B", false},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.stored + " for " + c.typed);
    auto h = Searching(LinesWith(100, {{50, c.stored}}));
    Find(*h, c.typed);
    h->Dispatch();
    // searchResume is the line after the hit, where a repeat goes on, and stays 0 while nothing
    // has been found. A miss is also recognised by its one message delay of 1500.
    EXPECT_EQ(h->search.state.searchResume, c.found ? 51 : 0);
    EXPECT_EQ(h->state().firstLine, c.found ? 40 : 1);
    EXPECT_EQ(h->scripted.clock.delays, c.found ? std::vector<int>{} : std::vector<int>{1500});
  }
}

struct RowCase {
  int line;
  int firstLine;
  int row;
};

TEST(Find, TheHitStandsOnTheTwelfthRowOrItsOwn) {
  for (const RowCase& c : {RowCase{5, 1, 6}, RowCase{11, 1, 12}, RowCase{12, 2, 12}, RowCase{500, 490, 12},
                           RowCase{600, 590, 12}}) {
    SCOPED_TRACE("line " + std::to_string(c.line));
    auto h = Searching(LinesWith(600, {{c.line, "needle"}}));
    Find(*h, "needle");
    h->Dispatch();
    EXPECT_EQ(h->state().firstLine, c.firstLine);
    EXPECT_EQ(h->state().windowTop, c.firstLine - 1);
    // After a hit searchLine holds the screen row, not the manuscript line. A search stopped by
    // Esc leaves the number of the line it had reached there instead.
    EXPECT_EQ(h->search.state.searchLine, c.row);
    EXPECT_EQ(HitText(*h, c.row), "needle") << h->Dump();
    // The highlight must be on the hit's row alone, which also catches paint left on the title or
    // status row.
    for (int y = 1; y <= 25; ++y) {
      if (y != c.row) {
        EXPECT_TRUE(HitColumns(*h, y).empty()) << "row " << y;
      }
    }
    // The window shows the lines from firstLine, blank past the last.
    EXPECT_EQ(h->Row(2).substr(0, 5), "Line ");
    EXPECT_EQ(h->Row(c.row), "Line " + std::to_string(c.line) + " needle");
  }
}

// Row 12 is the status row at 12 rows: there the hit stands in the window's
// middle, and on row 12 once the window reaches it.
struct HeightCase {
  int rows;
  int line;
  int firstLine;
  int row;
};

TEST(Find, AtEveryHeightTheHitStandsInsideTheWindow) {
  const std::vector<HeightCase> cases = {
      {12, 150, 146, 6}, {12, 11, 7, 6},   {12, 6, 2, 6},    {12, 5, 1, 6},    {12, 3, 1, 4},
      {12, 600, 596, 6}, {13, 150, 140, 12}, {13, 11, 1, 12}, {14, 150, 140, 12}, {25, 150, 140, 12},
      {5, 150, 149, 3},  {3, 150, 150, 2},
  };
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, line " + std::to_string(c.line));
    auto h = Searching(LinesWith(600, {{c.line, "needle"}}), HarnessOptions::WithRows(c.rows));
    Find(*h, "needle");
    h->Dispatch();
    EXPECT_EQ(h->state().firstLine, c.firstLine);
    // Checks the table itself: a row outside the window would make the two expectations below look
    // at the title or status row.
    ASSERT_GE(c.row, 2);
    ASSERT_LE(c.row, c.rows - 1) << "inside the window";
    EXPECT_EQ(h->Row(c.row), "Line " + std::to_string(c.line) + " needle") << h->Dump();
    EXPECT_EQ(HitText(*h, c.row), "needle") << h->Dump();
  }
}

TEST(Find, TwoHitsInALineThenTheRepeatGoesOnWithTheNextLine) {
  FixtureDocument doc = LinesWith(300, {{30, "ab ab"}, {200, "xab"}});
  for (const std::uint8_t repeatKey : {std::uint8_t{'R'}, std::uint8_t{'r'}, key::kEnter, key::kCtrlL}) {
    SCOPED_TRACE(repeatKey);
    auto h = Searching(doc);
    Find(*h, "ab");
    std::vector<int> firstHit;
    // One key pending means that only the repeat key is left. This is the last moment when the
    // first hit is on the screen, before the repeat redraws it.
    h->scripted.keys.onWait = [&] {
      if (h->scripted.keys.Pending() == 1) firstHit = HitColumns(*h, 12);
    };
    h->Key(repeatKey);
    h->Dispatch();
    // "Line 30 ab ab": the first "ab" at columns 9 and 10.
    EXPECT_EQ(firstHit, (std::vector<int>{9, 10}));
    EXPECT_EQ(h->state().firstLine, 190);
    EXPECT_EQ(HitColumns(*h, 12), (std::vector<int>{11, 12})) << h->Dump();
    EXPECT_EQ(h->search.state.searchResume, 201);
  }
}

TEST(Find, ARepeatAsksNothingAndFailsAfterTheLastHit) {
  // The hit is on the last line, so the repeat starts at 101, beyond the range. It reports failure
  // and does not go round to the beginning.
  auto h = Searching(LinesWith(100, {{100, "last"}}));
  Find(*h, "last");
  h->Key('R');
  std::string message;
  // The message has to be copied during the delay, because the status line replaces it afterwards.
  h->scripted.clock.onDelay = [&](int) { message = h->Row(25); };
  h->Dispatch();
  EXPECT_EQ(h->search.state.searchResume, 101);
  EXPECT_EQ(h->state().firstLine, 90) << "the window stays at the hit";
  EXPECT_EQ(message, std::string(20, ' ') + "- Repeat (global) search unsuccessful -");
  EXPECT_EQ(h->scripted.clock.delays, std::vector<int>{1500});
}

TEST(Find, ARepeatBeforeAnyHitSearchesTheRangeFromItsStart) {
  // Esc at the scope question sets the text and the range but searches nothing.
  auto h = Searching(LinesWith(100, {{70, "word"}}));
  Find(*h, "word", key::kEsc);
  h->Key('R');
  h->Dispatch();
  EXPECT_EQ(h->search.state.searchResume, 71);
  EXPECT_EQ(h->state().firstLine, 60);
}

// 80 of 500 lines is 16 percent. A poll reads its key before it writes the figure, so the result
// of one poll can first be seen at the next.
TEST(Find, TheGlobalFigureAtLineEightyOfFiveHundredIsSixteen) {
  auto h = Searching(LinesWith(500, {}));
  Find(*h, "absent", 'G', true);
  // A waiting key is read (and thrown away) at each poll: at the poll of line
  // 160 the figure of line 80 stands on the status row.
  h->Key('z').Key('z');
  std::vector<std::string> seen;
  // Only the first 18 columns, the width of the search line with its brackets and the blank after
  // them. The untrimmed row is needed to keep that last blank.
  h->scripted.keys.onWait = [&] { seen.push_back(h->Row(25, true).substr(0, 18)); };
  h->Dispatch();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[seen.size() - 3], " Searching (    ) ") << "at line 80 the brackets are still empty";
  EXPECT_EQ(seen[seen.size() - 2], " Searching ( 16%) ");
  EXPECT_EQ(h->scripted.keys.Pending(), 0u);
}

TEST(Find, ALongSearchShowsItsFigureAsItGoes) {
  auto h = Searching(LinesWith(800, {}));
  Find(*h, "absent");
  EXPECT_EQ(FiguresShownWhileSearching(*h),
            (std::vector<std::string>{" Searching ( 20%) ", " Searching ( 40%) ", " Searching ( 60%) ",
                                      " Searching ( 80%) ", " Searching (100%) "}));
}

TEST(Find, AQuickSearchSpendsNoTimeShowingItsFigure) {
  auto h = Searching(LinesWith(800, {}));
  Find(*h, "absent");
  int presents = 0;
  h->scripted.display.onPresent = [&] { ++presents; };
  h->Dispatch();
  // The keys' waits and the failure message; no figure.
  const std::vector<int> expectedDelays{1500};
  EXPECT_EQ(h->scripted.clock.delays, expectedDelays);
  // Ten polls are passed in 800 lines, yet none adds a present. The 6 is one for each letter of
  // "absent".
  EXPECT_EQ(presents, 1 + 6 + 1 + 1 + 1 + 1);  // F, the text, Enter, G; the message; the wait after
}

TEST(Find, TheSearchLineAndItsFigureTakeTheMessageColour) {
  auto h = Searching(LinesWith(500, {}));
  Find(*h, "absent", 'G', true);
  h->Key('z');
  TextAttr searching = 0;
  TextAttr rest = 0;
  h->scripted.keys.onWait = [&] {
    if (h->scripted.keys.Pending() != 1) return;  // the poll of line 80 reads the z
    searching = h->AttrAt(1, 25);
    // Column 19 is the first one after the 18 columns of the search line, so it shows whether the
    // rest of the row was coloured too.
    rest = h->AttrAt(19, 25);
  };
  h->Dispatch();
  EXPECT_EQ(searching, h->state().messageAttr);
  EXPECT_EQ(rest, h->state().messageAttr) << "the search line owns the whole status row";
}

// The search line is a notice on the status row: it owns the whole row, in
// the message colour, for the first search and the repeat alike, and a resize
// during the search draws it again on the new bottom row before the figure.
TEST(Find, TheSearchLineOwnsTheStatusRowAndComesBackAfterAResize) {
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "repeat" : "first search");
    auto h = Searching(LinesWith(800, {}));
    // Without the handler the viewer would not learn the new height and would go on drawing the
    // status row at row 25.
    h->screen.keyboard.SetResizeHandler([&h] { h->viewer.Resized(); });
    if (repeat) {
      Find(*h, "absent");
      // The first search runs to its failure before R is read, so the queued resize meets the
      // repeat's polls and not the first search's.
      h->Key('R');
    } else {
      Find(*h, "absent", 'G', true);
    }
    h->scripted.keys.PushResize(30);  // read by the poll of line 80
    h->scripted.keys.PushPause();
    // Every present of the search's figure: its "%" stands in column 16.
    h->scripted.clock.readStep = 60;
    std::vector<std::string> shown;
    std::vector<TextAttr> restAttrs;
    h->scripted.display.onPresent = [&] {
      const ScreenGrid& grid = h->scripted.display.lastPresented;
      const int rows = grid.rows();
      const std::string row = RowText(grid, rows, 1, 80, true);
      // Index 15 is column 16. The test drops presents of prompts, messages and the window, and
      // the length check keeps the index inside the string.
      if (row.size() < 16 || row[15] != '%') return;
      // The height goes in front as two digits and a colon, so the row's own text starts at index
      // 3 in the checks below.
      shown.push_back(std::to_string(rows) + ":" + row);
      restAttrs.push_back(grid.Cell(19, rows).attr);
      restAttrs.push_back(grid.Cell(80, rows).attr);
    };
    h->Dispatch();
    ASSERT_FALSE(shown.empty());
    // What is left of 80 columns after the 18 of the search line.
    const std::string blanks(62, ' ');
    EXPECT_EQ(shown.back().substr(0, 3), "30:") << "the figure after the resize, on the new bottom row";
    for (const std::string& row : shown) {
      EXPECT_EQ(row.substr(3, 12), " Searching (") << row;
      EXPECT_EQ(row.substr(3 + 18), blanks) << row;
    }
    for (const TextAttr attr : restAttrs) EXPECT_EQ(attr, h->state().messageAttr);
  }
}

TEST(Find, ALocalSearchCoversTheCurrentSection) {
  FixtureDocument doc;
  doc.AddLines(49);
  doc.AddSection("One", {"one text"});
  doc.AddLines(48);
  doc.AddSection("Two", {"two text"});
  doc.AddLines(100);
  struct LocalCase {
    std::string name;
    int firstLine;  // where the window stands
    std::string text;
    bool found;
  };
  for (const LocalCase& c : std::vector<LocalCase>{{"above the first section: section 1", 1, "one text", true},
                                                   {"above the first section: not section 2", 1, "two text", false},
                                                   {"above the first section: not the lines above", 1, "Line 20", false},
                                                   {"in section 2", 120, "two text", true},
                                                   {"in section 2: not section 1", 120, "one text", false}}) {
    SCOPED_TRACE(c.name);
    auto h = Searching(doc);
    // Set before any key is dispatched, because the section is worked out from it during the find.
    // windowTop has to stay one less than firstLine.
    h->state().firstLine = c.firstLine;
    h->state().windowTop = c.firstLine - 1;
    std::string message;
    h->scripted.clock.onDelay = [&](int) { message = h->Row(25); };
    Find(*h, c.text, 'L');
    h->Dispatch();
    EXPECT_FALSE(h->search.state.globalSearch);
    EXPECT_EQ(h->search.state.searchResume != 0, c.found);
    if (!c.found) {
      EXPECT_EQ(message, std::string(25, ' ') + "- Local search unsuccessful -");
    }
  }
}

TEST(Find, ALocalSearchWithoutSectionsCoversTheWholeManuscript) {
  auto h = Searching(LinesWith(400, {{300, "late"}}));
  std::string message;
  h->scripted.clock.onDelay = [&](int) { message = h->Row(25); };
  Find(*h, "late", 'L');
  Find(*h, "never", key::kEnter);  // Enter keeps the local scope
  h->Dispatch();
  EXPECT_EQ(h->search.state.searchFirst, 1);
  EXPECT_EQ(h->search.state.searchLast, 400);
  // Still the line after the first hit: the miss for "never" does not reset it.
  EXPECT_EQ(h->search.state.searchResume, 301);
  EXPECT_EQ(message, std::string(25, ' ') + "- Local search unsuccessful -");
}

// Scope and repeat choose between four texts. A text with an odd length leaves its spare blank on
// the right: 29 characters stand between 25 and 26 blanks.
TEST(Find, TheFourFailureMessagesStandCentredInYellowForOneAndAHalfSeconds) {
  struct MessageCase {
    std::uint8_t scope;
    bool repeat;
    std::string message;
  };
  for (const MessageCase& c : std::vector<MessageCase>{{'G', false, "- Global search unsuccessful -"},
                                                       {'L', false, "- Local search unsuccessful -"},
                                                       {'G', true, "- Repeat (global) search unsuccessful -"},
                                                       {'L', true, "- Repeat (local) search unsuccessful -"}}) {
    SCOPED_TRACE(c.message);
    auto h = Searching(LinesWith(100, {}));
    Find(*h, "absent", c.scope);
    if (c.repeat) h->Key('R');
    std::vector<std::string> rows;
    std::vector<TextAttr> attrs;
    // What the display shows while the program waits.
    h->scripted.clock.onDelay = [&](int) {
      // Reads the last picture presented, not the working grid, which may hold changes that were
      // not yet shown.
      const ScreenGrid& shown = h->scripted.display.lastPresented;
      rows.push_back(RowText(shown, 25, 1, 80, true));
      attrs.push_back(shown.Cell(1, 25).attr);
      attrs.push_back(shown.Cell(40, 25).attr);
    };
    h->Dispatch();
    // R follows a search that has already failed, so a repeat case shows two messages and the last
    // one is checked.
    ASSERT_EQ(rows.size(), c.repeat ? 2u : 1u);
    const std::size_t left = (80 - c.message.size()) / 2;
    EXPECT_EQ(rows.back(), std::string(left, ' ') + c.message + std::string(80 - left - c.message.size(), ' '));
    // Column 1 lies outside the centred message and column 40 inside it, so the first attribute
    // belongs to the cleared row and the last to the message.
    EXPECT_EQ(attrs.front(), h->state().textAttr) << "the status row is cleared in the text colour";
    EXPECT_EQ(attrs.back(), 0x0E);
    EXPECT_EQ(h->scripted.clock.delays, std::vector<int>(rows.size(), 1500));
    EXPECT_TRUE(TextAt(h->grid(), 1, 25, " L:   ")) << "then the status line comes back" << h->Dump(25, 25);
    EXPECT_EQ(h->state().firstLine, 1);
  }
}

TEST(Find, EscAtTheTextPromptSearchesNothingAndKeepsTheText) {
  auto h = Searching(LinesWith(100, {{40, "first"}, {60, "second"}}));
  Find(*h, "first");
  h->Key('F').Text("second").Esc();
  h->Key('R');
  h->Dispatch();
  EXPECT_EQ(h->search.state.searchText, "first");
  EXPECT_EQ(h->search.state.searchResume, 41) << "the repeat finds nothing more";
  EXPECT_EQ(h->state().firstLine, 30);
  EXPECT_EQ(h->scripted.clock.delays, std::vector<int>{1500});
}

TEST(Find, EscAtTheScopeQuestionKeepsTheNewTextAndItsRange) {
  auto h = Searching(LinesWith(100, {{40, "first"}, {60, "second"}}));
  h->state().firstLine = 30;
  Find(*h, "first", 'L');
  h->Key('F').Text("second").Enter().Esc();
  h->Dispatch();
  EXPECT_EQ(h->search.state.searchText, "second");
  // The pattern is the text in capitals, the form that lets a search ignore case. It must change
  // together with the text, or a later repeat would look for the old word.
  EXPECT_EQ(h->search.state.searchPattern, "SECOND");
  EXPECT_FALSE(h->search.state.globalSearch) << "the scope stays as it was";
  // The range is the section's as the window now stands: with no sections,
  // the whole manuscript.
  EXPECT_EQ(h->search.state.searchFirst, 1);
  EXPECT_EQ(h->search.state.searchLast, 100);
  EXPECT_EQ(h->search.state.searchResume, 41) << "from the first search only";
  EXPECT_EQ(h->state().firstLine, 30);
  EXPECT_TRUE(h->scripted.clock.delays.empty());
  EXPECT_TRUE(TextAt(h->grid(), 1, 25, " L:   ")) << h->Dump(25, 25);
}

TEST(Find, TheScopeQuestionShowsTheCurrentAnswerAndIgnoresOtherKeys) {
  auto h = Searching(LinesWith(100, {{90, "late"}}));
  std::string question;
  CursorState cursor;
  h->scripted.keys.onWait = [&] {
    // Three keys left, the x, Down and g, means the question has just been drawn and nothing has
    // answered it. The x and Down are then ignored, and the small g is taken as G.
    if (h->scripted.keys.Pending() == 3) {
      question = h->Row(25, true);
      cursor = h->screen.console.Cursor();
    }
  };
  h->Key('F').Text("late").Enter();
  h->Key('x').Extended(scan::kDown).Key('g');
  h->Dispatch();
  EXPECT_EQ(question, " <G>lobal or <L>ocal search? G" + std::string(50, ' ')) << "the question owns the whole row";
  // The question fills 30 columns and the cursor stands on its last character, the current answer.
  // It is visible only while the question waits.
  EXPECT_EQ(cursor.x, 30);
  EXPECT_FALSE(cursor.hidden());
  EXPECT_EQ(h->search.state.searchResume, 91);
  EXPECT_TRUE(h->screen.console.Cursor().hidden());
}

TEST(Find, EscDuringTheSearchStopsAtTheNextEightiethLine) {
  auto h = Searching(LinesWith(500, {{400, "deep"}}));
  h->state().firstLine = 5;
  h->state().windowTop = 4;
  // The state was changed by hand, so the window is drawn once to make the screen agree with it
  // before the search.
  h->viewer.DrawWindow();
  Find(*h, "deep", 'G', true);
  h->Esc();
  h->Dispatch();
  EXPECT_EQ(h->search.state.searchLine, 80) << "stopped at the poll of line 80";
  EXPECT_EQ(h->search.state.searchResume, 0);
  EXPECT_EQ(h->state().firstLine, 5);
  EXPECT_EQ(h->Row(2), "Line 5");
  EXPECT_TRUE(h->scripted.clock.delays.empty()) << "no message";
  EXPECT_TRUE(TextAt(h->grid(), 1, 25, " L:   ")) << h->Dump(25, 25);
}

TEST(Find, AResizeDuringTheSearchIsFollowedAndTheSearchGoesOn) {
  auto h = Searching(LinesWith(500, {{400, "deep"}}));
  h->screen.keyboard.SetResizeHandler([&h] { h->viewer.Resized(); });
  Find(*h, "deep", 'G', true);
  h->scripted.keys.PushResize(30);
  h->Dispatch();
  EXPECT_EQ(h->state().screenRows, 30);
  EXPECT_EQ(h->search.state.searchResume, 401) << "found without a key pressed";
  EXPECT_EQ(h->state().firstLine, 390);
}

TEST(Find, EscDuringARepeatIsNotSeenInItsFirstPass) {
  // The repeat resumes at line 160, a multiple of 80: its first pass does not
  // poll, so the Esc is read at line 240.
  auto h = Searching(LinesWith(500, {{159, "deep"}, {400, "deep"}}));
  Find(*h, "deep");
  h->Key('R').Esc();
  h->Dispatch();
  EXPECT_EQ(h->search.state.searchResume, 160);
  EXPECT_EQ(h->search.state.searchLine, 240);
  EXPECT_EQ(h->state().firstLine, 149);
}

TEST(Find, AnEmptyTextFindsNothingAndLeavesTheRepeatKeysIdle) {
  auto h = Searching(LinesWith(100, {}));
  // F with an empty text still asks for the scope, searches and reports a miss. The three repeat
  // keys that follow do nothing, so there is one delay and not four.
  h->Key('F').Enter().Key('G');
  h->Key('R').Enter().Key(key::kCtrlL);
  h->Dispatch();
  EXPECT_TRUE(h->search.state.searchText.empty());
  EXPECT_EQ(h->scripted.clock.delays, std::vector<int>{1500}) << "only F searched";
}

TEST(Find, TheMarkedBlockFollowsTheWindowToTheHit) {
  auto h = Searching(LinesWith(300, {{200, "mark"}}));
  h->Key('B');
  Find(*h, "mark");
  h->Dispatch();
  EXPECT_EQ(h->state().markFirst, 23);
  EXPECT_EQ(h->state().markLast, 212);
  EXPECT_EQ(h->AttrAt(1, 2), h->state().markAttr);
  // The painting lies over the marked line.
  EXPECT_EQ(HitText(*h, 12), "mark");
}

}  // namespace
}  // namespace selfdoc
