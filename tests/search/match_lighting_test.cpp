// Every match in the window lit after / ? n N, the one shown set apart, as
// the reader scrolls; Esc or an empty search puts them out; the status line
// tells which match of how many is shown. F and R paint their hit alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "search_fixture.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using search_fixture::ColumnsIn;
using search_fixture::Find;
using search_fixture::HitColumns;
using search_fixture::LinesWith;
using search_fixture::Searching;
using search_fixture::Type;

// The status line's note field, columns 15 to 35.
std::string Note(ViewerHarness& h) { return h.Row(25, true).substr(14, 21); }

// "Line 5 the cat the" and "Line 8 the": three matches on the first page.
const FixtureDocument kThree = LinesWith(600, {{5, "the cat the"}, {8, "the"}});

struct LitCase {
  std::string keys;
  int row;                 // screen row of line 5
  std::vector<int> other;  // its columns in the hit colour
  std::vector<int> current;
  std::string note;
};

TEST(MatchLighting, EveryMatchIsLitTheCurrentSetApart) {
  const std::vector<LitCase> cases = {
      {"/the\r", 6, {16, 17, 18}, {8, 9, 10}, " 1 of 3"},
      {"/the\rn", 6, {8, 9, 10}, {16, 17, 18}, " 2 of 3"},
      {"/the\rnj", 5, {8, 9, 10}, {16, 17, 18}, " 2 of 3"},  // the lights follow the scroll
      {"/the\rnn", 6, {8, 9, 10, 16, 17, 18}, {}, " 3 of 3"},
      {"/the\rN", 6, {8, 9, 10, 16, 17, 18}, {}, " 3 of 3"},
      {"/the\rnnn", 6, {16, 17, 18}, {8, 9, 10}, " 1 of 3"},  // round the end
  };
  for (const LitCase& c : cases) {
    SCOPED_TRACE(c.keys);
    auto h = Searching(kThree);
    Type(*h, c.keys);
    h->Dispatch();
    const SearchState& s = h->search.state;
    EXPECT_EQ(ColumnsIn(*h, c.row, s.hitAttr), c.other) << h->Dump();
    EXPECT_EQ(ColumnsIn(*h, c.row, s.currentHitAttr), c.current);
    // Line 8, three rows further down: its one match.
    const bool eightIsCurrent = c.current.empty();
    EXPECT_EQ(ColumnsIn(*h, c.row + 3, eightIsCurrent ? s.currentHitAttr : s.hitAttr), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(Note(*h), c.note + std::string(21 - c.note.size(), ' '));
  }
}

// Esc, or an empty / or ? search (Down in the prompt empties its field),
// puts the lights out and gives the status line
// back; the next Esc has its own meaning again.
TEST(MatchLighting, EscOrAnEmptySearchPutsThemOut) {
  auto plain = Searching(kThree);
  const std::string statusLine = plain->Row(25, true);
  for (const std::string& off : {std::string("\x1b"), std::string("/\x02\r"), std::string("?\x02\r")}) {
    SCOPED_TRACE(off == "\x1b" ? "Esc" : off.substr(0, 1));
    auto h = Searching(kThree);
    Type(*h, "/the\r" + off);
    h->Dispatch();
    for (int y = 2; y <= 24; ++y) {
      EXPECT_TRUE(ColumnsIn(*h, y, h->search.state.hitAttr).empty()) << "row " << y << "\n" << h->Dump();
      EXPECT_TRUE(ColumnsIn(*h, y, h->search.state.currentHitAttr).empty()) << "row " << y;
    }
    EXPECT_EQ(h->Row(25, true), statusLine);
    EXPECT_EQ(h->state().firstLine, 1) << "the window stays";
    h->Esc();
    h->Dispatch();
    EXPECT_NE(h->Row(25).find("Quit?"), std::string::npos) << "Esc asks to quit once the lights are out";
  }
}

TEST(MatchLighting, TheCountTellsWhichOfTheWholeManuscriptsMatches) {
  const FixtureDocument doc = LinesWith(600, {{100, "needle"}, {200, "needle needle"}, {300, "needle"}});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/needle\r", "1 of 4"},   {"/needle\rn", "2 of 4"}, {"/needle\rnn", "3 of 4"},
      {"/needle\rnnn", "4 of 4"}, {"/needle\rN", "4 of 4"}, {"?needle\r", "4 of 4"},
      {"?needle\rN", "3 of 4"},
  };
  for (const auto& [keys, note] : cases) {
    SCOPED_TRACE(keys);
    auto h = Searching(doc);
    Type(*h, keys);
    h->Dispatch();
    EXPECT_EQ(Note(*h).substr(1, note.size()), note) << h->Row(25);
  }
}

// F and R keep the painting they always had: the hit alone, no note.
TEST(MatchLighting, FAfterASlashSearchPaintsItsHitAlone) {
  auto plain = Searching(kThree);
  const std::string statusLine = plain->Row(25, true);
  auto h = Searching(kThree);
  Type(*h, "/the\r");
  Find(*h, "cat");
  h->Dispatch();
  EXPECT_EQ(HitColumns(*h, 6), (std::vector<int>{12, 13, 14})) << h->Dump();
  EXPECT_TRUE(ColumnsIn(*h, 9, h->search.state.hitAttr).empty());
  EXPECT_TRUE(ColumnsIn(*h, 6, h->search.state.currentHitAttr).empty());
  EXPECT_EQ(h->Row(25, true), statusLine);
}

// A text that is nowhere puts out the lights of the one before.
TEST(MatchLighting, AMissPutsOutTheLightsOfTheTextBefore) {
  auto h = Searching(kThree);
  Type(*h, "/the\r/nowhere\r");
  h->Dispatch();
  for (int y = 2; y <= 24; ++y) EXPECT_TRUE(ColumnsIn(*h, y, h->search.state.hitAttr).empty()) << "row " << y;
}

}  // namespace
}  // namespace selfdoc
