// The range question: which lines a choice gives, the default, the marked
// block forced by permission 3, and the block frozen by the question.

#include <gtest/gtest.h>

#include "output_fixture.h"

namespace selfdoc {
namespace {

using testing::NumberedLines;
using testing::OutputHarness;

// The notice stands over the status line, which shows on beyond it.
constexpr std::string_view kNoMarkedText = "  No text has been marked.  Press \"B\" to mark a block.  Press any key.  ";
// The question ends in a blank, after which the letter of the default answer is shown.
constexpr std::string_view kQuestion = " <W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) ";

// 100 lines with sections from 10, 40 and 80.
fixtures::FixtureDocument Sectioned(std::uint8_t outputPermission = 2) {
  fixtures::FixtureDocument doc = NumberedLines(100, outputPermission);
  doc.sections = {10, 40, 80};
  doc.menuEntries = {"One", "Two", "Three"};
  doc.maxMarkedLines = 15;
  return doc;
}

// The answer to a question, reduced to what the tests compare.
struct Range {
  int first;
  int last;
  bool marked;
  friend bool operator==(const Range&, const Range&) = default;
};

// Lets a failed comparison print the range in readable form.
std::ostream& operator<<(std::ostream& out, const Range& r) {
  return out << r.first << ".." << r.last << (r.marked ? " marked" : "");
}

Range Chosen(const OutputHarness& h) {
  const OutputRangeState& range = h.output.state.range;
  return {range.outputFirst, range.outputLast, range.markedRangeOutput};
}

// Moves the window so that windowTop is top, then asks with the keys.
struct RangeCase {
  const char* what;
  int windowTop;
  bool markBlock;  // B on the first screen, then the window moves
  std::string keys;
  Range expected;
};

class OutputRangeChoice : public ::testing::TestWithParam<RangeCase> {};

TEST_P(OutputRangeChoice, GivesTheLinesOfTheChoice) {
  const RangeCase& c = GetParam();
  SCOPED_TRACE(c.what);
  OutputHarness h(Sectioned());
  if (c.markBlock) h.Run([&h] { h.viewer.ToggleMark(); });  // line 23, following the window
  h.state().windowTop = c.windowTop;
  // The state is written directly, so firstLine must be kept one above windowTop by hand.
  h.state().firstLine = c.windowTop + 1;
  // The block follows the window, but nothing has told it of the move. With windowTop 10 the last
  // line shown is 33, so the block becomes 23 to 33.
  if (c.markBlock) h.viewer.UpdateMark();
  h.Text(c.keys);
  // If the keys ran out inside the question, the call would not return and this would stay false.
  bool chosen = false;
  h.Run([&h, &chosen] { chosen = h.output.AskOutputRange(); });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(Chosen(h), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputRangeChoice,
    ::testing::Values(RangeCase{"Enter with a block: the block", 10, true, "\r", {23, 33, true}},
                      RangeCase{"Enter without a block: the section", 50, false, "\r", {40, 79, false}},
                      RangeCase{"W: the whole manuscript", 50, false, "w", {1, 100, false}},
                      RangeCase{"C at the top", 0, false, "c", {1, 23, false}},
                      RangeCase{"C near the end: up to the last line", 89, false, "C", {90, 100, false}},
                      RangeCase{"S above the first section: section 1", 0, false, "S", {10, 39, false}},
                      RangeCase{"S in the last section", 85, false, "s", {80, 100, false}},
                      RangeCase{"M with a block", 0, true, "m", {23, 23, true}},
                      RangeCase{"ignored keys leave the question", 50, false, "xQ1 W", {1, 100, false}}));

TEST(OutputRange, EnterWithoutSectionsTakesTheWholeManuscript) {
  OutputHarness h(NumberedLines(60));
  h.state().windowTop = 30;
  h.state().firstLine = 31;
  h.Enter();
  h.Run([&h] { h.output.AskOutputRange(); });
  EXPECT_EQ(Chosen(h), (Range{1, 60, false}));
}

TEST(OutputRange, ExtendedKeysAndOthersLeaveTheQuestionOnTheScreen) {
  OutputHarness h(Sectioned());
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  // Alt-W arrives as an extended code and must not be taken for the letter W, which would choose
  // the whole manuscript.
  h.Extended(scan::kDown).Extended(0x11).Key('x').Key('C');  // 0x11: the scan code of Alt-W
  h.Run([&h] { h.output.AskOutputRange(); });
  // One wait for each key: the first three leave the question standing, and C answers it.
  ASSERT_EQ(status.size(), 4u);
  // The question owns the whole row: the rest is blank.
  std::string whole = std::string(kQuestion) + "S";
  whole.resize(80, ' ');
  for (const std::string& row : status) EXPECT_EQ(row, whole) << "the default is S";
  EXPECT_EQ(Chosen(h), (Range{1, 23, false}));
  EXPECT_EQ(h.Row(25).substr(0, 4), " L: ") << "the status line is back";
}

TEST(OutputRange, EscCancelsAndLeavesTheRangeAndFreezesTheBlock) {
  OutputHarness h(Sectioned());
  h.Run([&h] { h.viewer.ToggleMark(); });
  // A recognisable earlier range, so that any write by the cancelled question would show.
  h.output.state.range = {5, 7, false};
  h.Esc();
  // Starts as true, so false can only come from the call itself.
  bool chosen = true;
  h.Run([&h, &chosen] { chosen = h.output.AskOutputRange(); });
  EXPECT_FALSE(chosen) << "cancelled";
  EXPECT_EQ(Chosen(h), (Range{5, 7, false}));
  // Asking is enough to stop the block from following the window, even when the answer is Esc.
  EXPECT_FALSE(h.state().markFollows) << "the block stays where it is";
  EXPECT_TRUE(h.state().markActive);
}

TEST(OutputRange, MWithoutABlockSaysSoAndCancels) {
  OutputHarness h(Sectioned());
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  // M answers the question and the blank dismisses the notice, so the second recorded row is the
  // notice.
  h.Key('M').Key(' ');
  bool chosen = true;
  h.Run([&h, &chosen] { chosen = h.output.AskOutputRange(); });
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[1].rfind(kNoMarkedText, 0), 0u) << status[1];
  EXPECT_FALSE(chosen) << "cancelled";
}

TEST(OutputRange, PermissionThreeTakesTheBlockWithoutAsking) {
  OutputHarness h(Sectioned(3));
  h.Run([&h] { h.viewer.ToggleMark(); });
  // Recording starts after the block has been marked, so only waits during the question could be
  // noted.
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  bool chosen = false;
  // No key is scripted. Had the question been asked, the run would have ended there with chosen
  // still false.
  h.Run([&h, &chosen] { chosen = h.output.AskOutputRange(); });
  // The message is evaluated only if the check fails, and then status has a first row to show.
  EXPECT_TRUE(status.empty()) << "no question: " << status.front();
  EXPECT_TRUE(chosen);
  EXPECT_EQ(Chosen(h), (Range{23, 23, true}));
}

TEST(OutputRange, PermissionThreeWithoutABlockSaysSoAndCancels) {
  OutputHarness h(Sectioned(3));
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  // The one key is for the notice. A single wait shows that no question came before it.
  h.Key(' ');
  bool chosen = true;
  h.Run([&h, &chosen] { chosen = h.output.AskOutputRange(); });
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].rfind(kNoMarkedText, 0), 0u) << status[0];
  EXPECT_FALSE(chosen) << "cancelled";
}

}  // namespace
}  // namespace selfdoc
