// Smart case and regular expressions in / and ?: a capital makes a search
// case-sensitive, "re:" makes it a pattern whose match is lit whole; a bad
// pattern and one that takes too much work end with a message, and the
// viewer goes on. F keeps its case-insensitive text search.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "search/matcher.h"
#include "search_fixture.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using search_fixture::ColumnsIn;
using search_fixture::LinesWith;
using search_fixture::Searching;
using search_fixture::Type;

struct CaseCase {
  std::string keys;
  int hitLine;  // 0: none found
  int hitLength;
};

TEST(Patterns, SmartCaseAndRegularExpressions) {
  const FixtureDocument doc = LinesWith(600, {{50, "Apple"}, {100, "apple"}, {150, "APPLE"}});
  std::vector<CaseCase> cases = {
      {"/apple\r", 50, 5},  {"/apple\rn", 100, 5}, {"/apple\rnn", 150, 5}, {"/Apple\r", 50, 5},
      {"/Apple\rn", 50, 5}, {"/APPLE\r", 150, 5},  {"?APPLE\r", 150, 5},   {"/aPple\r", 0, 0},
      {"FAPPLE\rG", 50, 5}, {"Fapple\rG|n", 100, 5},
  };
  if (Matcher::PatternsBuiltIn()) {
    cases.insert(cases.end(), {
                                  {"/re:ap+le\r", 50, 5},
                                  {"/re:A.ple\r", 50, 5},
                                  {"/re:AP+LE\r", 150, 5},
                                  {"/re:\\d{3} apple\r", 100, 9},
                                  {"/re:[0-9]+ a\r", 50, 4},
                                  {"/re:pl\r", 50, 2},
                                  {"/re:x*\r", 0, 0},  // matches only the empty text: none
                              });
  }
  for (const CaseCase& c : cases) {
    SCOPED_TRACE(c.keys);
    auto h = Searching(doc);
    std::string keys = c.keys;
    for (std::size_t bar = keys.find('|'); bar != std::string::npos; bar = keys.find('|')) keys.erase(bar, 1);
    Type(*h, keys);
    h->Dispatch();
    EXPECT_EQ(h->search.state.hitLine, c.hitLine) << h->Dump();
    if (c.hitLine == 0) continue;
    EXPECT_EQ(h->search.state.hitLength, c.hitLength);
    EXPECT_EQ(h->state().firstLine, c.hitLine - 10);
  }
}

TEST(Patterns, AMatchIsLitWhole) {
  if (!Matcher::PatternsBuiltIn()) GTEST_SKIP() << "built without patterns";
  auto h = Searching(LinesWith(600, {{5, "cat cart"}}));
  Type(*h, "/re:ca?r?t\r");
  h->Dispatch();
  // "Line 5 cat cart": "cat" at 8..10 current, "cart" at 12..15 lit.
  EXPECT_EQ(ColumnsIn(*h, 6, h->search.state.currentHitAttr), (std::vector<int>{8, 9, 10})) << h->Dump();
  EXPECT_EQ(ColumnsIn(*h, 6, h->search.state.hitAttr), (std::vector<int>{12, 13, 14, 15}));
}

struct ProblemCase {
  std::string keys;
  std::string message;
};

TEST(Patterns, ABadOrCostlyPatternEndsWithAMessageAndTheViewerGoesOn) {
  if (!Matcher::PatternsBuiltIn()) GTEST_SKIP() << "built without patterns";
  FixtureDocument doc = LinesWith(600, {});
  // A long line of a's that does not end in one: (a+)+$ tries every way of
  // cutting it before it fails.
  doc.lines[9] = std::string(240, 'a') + "!";
  const std::vector<ProblemCase> cases = {
      {"/re:(a+)+$\r", "- The pattern took too much work: search stopped -"},
      {"?re:(a+)+$\r", "- The pattern took too much work: search stopped -"},
      {"/re:(\r", "- Pattern: missing closing parenthesis -"},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.keys);
    auto h = Searching(doc);
    std::string message;
    h->scripted.clock.onDelay = [&](int) { message = h->Row(25); };
    Type(*h, c.keys);
    h->Dispatch();
    EXPECT_EQ(message, std::string((80 - c.message.size()) / 2, ' ') + c.message);
    EXPECT_EQ(h->state().firstLine, 1) << "the window stays";
    EXPECT_EQ(h->search.state.hitLine, 0);
    Type(*h, "j");
    h->Dispatch();
    EXPECT_EQ(h->state().firstLine, 2) << "the viewer goes on";
  }
}

TEST(Patterns, TheMatcherKeepsToItsLimits) {
  if (!Matcher::PatternsBuiltIn()) GTEST_SKIP() << "built without patterns";
  Matcher matcher;
  ASSERT_EQ(matcher.Prepare("re:(a+)+$", true), "");
  const std::string line = std::string(240, 'a') + "!";
  EXPECT_FALSE(matcher.FindFrom(line, 0));
  EXPECT_TRUE(matcher.overLimit());
  // The same matcher then matches a line it can.
  const std::optional<Matcher::Found> found = matcher.FindFrom("xaaa", 0);
  ASSERT_TRUE(found);
  EXPECT_FALSE(matcher.overLimit());
  EXPECT_EQ(found->pos, 2u);
  EXPECT_EQ(found->length, 3u);
}

TEST(Patterns, WithoutSmartCaseTheMarkerIsText) {
  Matcher matcher;
  ASSERT_EQ(matcher.Prepare("re:X", false), "");
  const std::optional<Matcher::Found> found = matcher.FindFrom("a RE:x b", 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->pos, 3u);
  EXPECT_EQ(found->length, 4u);
}

}  // namespace
}  // namespace selfdoc
