// The directed searches in the key loop: / and ? from the window or the match
// shown, n and N through every match of a line in turn and round the
// manuscript's end, the prompt's history, the failure, Esc, and a hit placed
// as F places it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "search_fixture.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using search_fixture::ColumnsIn;
using search_fixture::FiguresShownWhileSearching;
using search_fixture::Find;
using search_fixture::HitColumns;
using search_fixture::LinesWith;
using search_fixture::Searching;
using search_fixture::Type;

constexpr char kUp[] = "\x01";
constexpr char kDown[] = "\x02";

struct HitCase {
  std::string keys;
  int hitLine;  // 0: no hit shown
  int hitPos;
};

// "Line 30 ab ab" holds two matches, "Line 200 xab" one, "Line 450 AB" one.
TEST(DirectedSearch, EachKeyGoesToTheMatchItShould) {
  const FixtureDocument doc = LinesWith(600, {{30, "ab ab"}, {200, "xab"}, {450, "AB"}});
  const std::vector<HitCase> cases = {
      {"/ab\r", 30, 9},          {"/ab\rn", 30, 12},          {"/ab\rnn", 200, 11},
      {"/ab\rnnn", 450, 10},     {"/ab\rnnnn", 30, 9},        {"/ab\rN", 450, 10},
      {"/ab\rnN", 30, 9},        {"/ab\rnnN", 30, 12},        {"?ab\r", 450, 10},
      {"?ab\rN", 200, 11},       {"?ab\rNN", 30, 12},         {"?ab\rNNN", 30, 9},
      {"?ab\rNNNN", 450, 10},    {"?ab\rn", 30, 9},           {"300g/ab\r", 450, 10},
      {"300g?ab\r", 200, 11},    {"/AB\r", 450, 10},           {"n", 0, 0},
      {"N", 0, 0},               {"/ab\x1b", 0, 0},           {"/\r", 0, 0},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    auto h = Searching(doc);
    Type(*h, c.keys);
    h->Dispatch();
    EXPECT_EQ(h->search.state.hitLine, c.hitLine);
    EXPECT_EQ(h->search.state.hitPos, c.hitPos);
    if (c.hitLine == 0) {
      EXPECT_EQ(h->state().firstLine, 1);
      EXPECT_TRUE(h->scripted.clock.delays.empty());
      continue;
    }
    // The hit's line stands on row 12 as F puts it, its match set apart.
    EXPECT_EQ(h->state().firstLine, c.hitLine - 10);
    EXPECT_EQ(ColumnsIn(*h, 12, h->search.state.currentHitAttr), (std::vector<int>{c.hitPos, c.hitPos + 1}))
        << h->Dump();
  }
}

// / and ? place their hit where F places the same one, at every height.
TEST(DirectedSearch, TheHitStandsWhereFPutsIt) {
  for (const int rows : {25, 12, 5}) {
    for (const int line : {5, 11, 12, 500, 600}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, line " + std::to_string(line));
      const FixtureDocument doc = LinesWith(600, {{line, "needle"}});
      auto byF = Searching(doc, HarnessOptions::WithRows(rows));
      Find(*byF, "needle");
      byF->Dispatch();
      for (const char key : {'/', '?'}) {
        auto directed = Searching(doc, HarnessOptions::WithRows(rows));
        Type(*directed, std::string(1, key) + "needle\r");
        directed->Dispatch();
        EXPECT_EQ(directed->state().firstLine, byF->state().firstLine) << key;
        for (int y = 2; y < rows; ++y) {
          EXPECT_EQ(directed->Row(y), byF->Row(y)) << key << " row " << y;
          EXPECT_EQ(ColumnsIn(*directed, y, directed->search.state.currentHitAttr), HitColumns(*byF, y))
              << key << " row " << y;
        }
      }
    }
  }
}

TEST(DirectedSearch, NoScopeQuestionFollowsThePrompt) {
  auto h = Searching(LinesWith(600, {{50, "needle"}}));
  Type(*h, "/needle\rj");
  h->Dispatch();
  EXPECT_EQ(h->state().firstLine, 41) << "j moved the window after the hit";
}

struct FailureCase {
  std::string keys;
  std::string message;
};

TEST(DirectedSearch, AMissSaysSoAndTheWindowStays) {
  const std::vector<FailureCase> cases = {
      {"/nothing\r", "- Global search unsuccessful -"},
      {"?nothing\r", "- Global search unsuccessful -"},
      {"/nothing\rn", "- Repeat (global) search unsuccessful -"},
      {"/nothing\rN", "- Repeat (global) search unsuccessful -"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.keys);
    auto h = Searching(LinesWith(600, {}));
    Type(*h, "100g" + c.keys);
    std::string message;
    h->scripted.clock.onDelay = [&](int) { message = h->Row(25); };
    h->Dispatch();
    EXPECT_EQ(h->state().firstLine, 100);
    const std::size_t indent = (80 - c.message.size()) / 2;
    EXPECT_EQ(message, std::string(indent, ' ') + c.message);
    EXPECT_EQ(h->scripted.clock.delays.back(), 1500);
  }
}

// Esc while the search runs ends it at the next poll: no message, the window
// where it was, and the Esc is not taken again by the key loop.
TEST(DirectedSearch, EscEndsARunningSearch) {
  for (const char key : {'/', '?'}) {
    SCOPED_TRACE(key);
    // Far from where each starts: / from line 1 on, ? from line 600 down.
    auto h = Searching(LinesWith(600, {{key == '/' ? 590 : 10, "needle"}}));
    h->Key(static_cast<std::uint8_t>(key)).Text("needle").Enter().Esc();
    h->Dispatch();
    EXPECT_EQ(h->state().firstLine, 1);
    EXPECT_EQ(h->search.state.hitLine, 0);
    EXPECT_TRUE(h->scripted.clock.delays.empty());
    EXPECT_EQ(h->Row(25).find("Quit"), std::string::npos);
  }
}

// The same figure as F's, counted over the lines searched: every 160 lines
// of 800 (the screen shown at every second poll) a fifth more.
TEST(DirectedSearch, ALongSearchShowsItsFigureAsFsDoes) {
  for (const char key : {'/', '?'}) {
    SCOPED_TRACE(key);
    auto h = Searching(LinesWith(800, {}));
    Type(*h, std::string(1, key) + "absent\r");
    EXPECT_EQ(FiguresShownWhileSearching(*h),
              (std::vector<std::string>{" Searching ( 20%) ", " Searching ( 40%) ", " Searching ( 60%) ",
                                        " Searching ( 80%) ", " Searching (100%) "}));
  }
}

struct HistoryCase {
  std::string keys;  // after "/one\r/two\r/three\r"
  std::string searched;
};

TEST(DirectedSearch, UpAndDownInThePromptRecallEarlierTexts) {
  const std::vector<HistoryCase> cases = {
      {std::string("/") + kUp + "\r", "two"},
      {std::string("/") + kUp + kUp + "\r", "one"},
      {std::string("/") + kUp + kUp + kUp + kUp + "\r", "one"},
      {std::string("/") + kUp + kUp + kDown + "\r", "two"},
      {std::string("?") + kUp + "\r", "two"},
      {"/\r", "three"},  // Enter on the offered text searches it again
      {std::string("/") + kDown + "\r", "three"},  // an empty text searches nothing
      {std::string("/") + kUp + "\x1b", "three"},
      {"Fone\rG|/" + std::string(kUp) + "\r", "three"},  // F's texts join the history
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.keys);
    auto h = Searching(LinesWith(600, {{100, "one"}, {200, "two"}, {300, "three"}}));
    Type(*h, "/one\r/two\r/three\r" + c.keys);
    h->Dispatch();
    EXPECT_EQ(h->search.state.searchText, c.searched);
  }
}

TEST(DirectedSearch, TheHistoryKeepsEachTextOnceAndTheNewestLast) {
  auto h = Searching(LinesWith(600, {}));
  Type(*h, "/a\r/b\r/a\r");
  for (std::size_t i = 0; i < TextSearch::kHistoryLength + 5; ++i) Type(*h, "/x" + std::to_string(i) + "\r");
  h->Dispatch();
  const std::vector<std::string>& history = h->search.state.history;
  ASSERT_EQ(history.size(), TextSearch::kHistoryLength);
  EXPECT_EQ(history.back(), "x" + std::to_string(TextSearch::kHistoryLength + 4));
  EXPECT_EQ(history.front(), "x5");
}

}  // namespace
}  // namespace selfdoc
