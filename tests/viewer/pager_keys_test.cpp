// A pager's keys in the key loop: j and k, g and G with and without a count,
// NN% and ':' with a line number or a percentage; the seed's own keys that
// share a letter (Space, b) keep their meaning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

FixtureDocument Lines(int count) {
  FixtureDocument doc;
  doc.AddLines(count);
  return doc;
}

struct MoveCase {
  std::string keys;  // typed one by one; '\r' is Enter, '\x1b' Esc
  int firstLine;     // where the window then starts
};

void ExpectMoves(const std::vector<MoveCase>& cases, int lineCount) {
  for (const MoveCase& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\" on " + std::to_string(lineCount) + " lines");
    ViewerHarness h(Lines(lineCount).BuildBlocks());
    h.ShowFirstPage();
    for (const char k : c.keys) h.Key(static_cast<std::uint8_t>(k));
    h.Dispatch();
    EXPECT_EQ(h.state().firstLine, c.firstLine);
    EXPECT_EQ(h.state().windowTop, c.firstLine - 1);
    EXPECT_EQ(h.Row(2), "Line " + std::to_string(c.firstLine)) << h.Dump();
  }
}

// 600 lines on 25 rows: the window holds 23, a page is 22, End puts line 578
// at the top.
TEST(PagerKeys, MoveTheWindowAsAPagerDoes) {
  ExpectMoves({
          {"j", 2},        {"J", 2},       {"jjjk", 3},     {"k", 1},          {"K", 1},
          {"G", 578},      {"Gg", 1},      {"50g", 50},     {"50G", 50},       {"Gg50G", 50},
          {"600g", 578},   {"99999g", 578}, {"0g", 1},      {"1g", 1},         {"50%", 300},
          {"100%", 578},   {"250%", 578},  {"%", 1},        {"1%", 6},         {"5jg", 1},
          {"12j", 2},      {"3j4g", 4},    {":120\r", 120}, {":25%\r", 150},   {": 7 \r", 7},
          {":abc\r", 1},   {":-5\r", 1},   {":\r", 1},      {":40\x1b", 1},    {"jj:0\r", 1},
          {" ", 2},        {"  ", 3},
      },
      600);
}

TEST(PagerKeys, AShortManuscriptStaysAtItsStart) {
  ExpectMoves({{"G", 1}, {"5g", 1}, {"50%", 1}, {":8\r", 1}, {"j", 1}}, 10);
}

TEST(PagerKeys, BStillMarksABlockAndGAfterItsCountIsNotTheBlockKey) {
  ViewerHarness h(Lines(600).BuildBlocks());
  h.ShowFirstPage();
  h.Key('b');
  h.Dispatch();
  EXPECT_TRUE(h.state().markActive) << "b is the block mark, not a page up";
  h.Key('2').Key('0').Key('g');
  h.Dispatch();
  EXPECT_EQ(h.state().firstLine, 20);
}

// The count is the next key's alone: a count before a key that takes none
// is dropped, also when the key is an extended one.
TEST(PagerKeys, ACountIsForgottenByAnyOtherKey) {
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    ViewerHarness h(Lines(600).BuildBlocks());
    h.ShowFirstPage();
    h.Key('3').Key('0');
    if (extended) {
      h.Extended(scan::kDown);
    } else {
      h.Key('x');
    }
    h.Key('g');
    h.Dispatch();
    EXPECT_EQ(h.state().firstLine, 1);
  }
}

}  // namespace
}  // namespace selfdoc
