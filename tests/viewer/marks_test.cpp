// The marked block, the bookmark and "+" / "-" through the sections, driven by
// keys through the real key loop on the scripted backend.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/block_writer.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

// The attributes expected for plain and marked lines. 0x70 is 0x07 with foreground and background
// exchanged, so a marked row differs over its whole width, blanks included.
constexpr TextAttr kText = 0x07;
constexpr TextAttr kMark = 0x70;
using key::kCtrlS;

// The text carries the line number, so a window that is one line off fails the comparison. Build
// stores it and ExpectWindow reads it back, so both must use this function.
std::string LineText(int n) { return "line " + std::to_string(n) + " of the fixture"; }

// Sections are given by their first line, counted from 1. maxMarkedLines takes effect with
// outputPermission 3; the tests below show that 0, 1, 2 and 4 ignore it.
struct Fixture {
  int lines = 100;
  std::vector<std::uint16_t> sections;
  std::uint8_t outputPermission = 2;
  std::uint16_t maxMarkedLines = 0;
};

// A refused line or section is reported but does not stop the build. Take consumes the writer,
// hence the move.
DocumentBlocks Build(const Fixture& f) {
  BlockWriter writer;
  writer.setOutputPermission(f.outputPermission);
  writer.setMaxMarkedLines(f.maxMarkedLines);
  for (int i = 1; i <= f.lines; ++i) EXPECT_EQ(writer.addLine(LineText(i)), WriteResult::kOk);
  for (std::uint16_t start : f.sections) EXPECT_EQ(writer.addSection(start), WriteResult::kOk);
  return std::move(writer).Take();
}

// A viewer on the first page of the fixture.
class MarksTest : public ::testing::Test {
 protected:
  // May be called again within one test: the new harness replaces the old one, so no mark,
  // bookmark or position carries over.
  void Start(const Fixture& f, int rows = 25) {
    harness_ = std::make_unique<ViewerHarness>(Build(f), HarnessOptions::WithRows(rows));
    harness_->ShowFirstPage();
  }
  ViewerHarness& h() { return *harness_; }
  ViewerState& s() { return harness_->state(); }
  // The scripts hold no quit key, so the key loop is expected to end by running out of keys; any
  // other outcome is a failure. The viewer state stays, and a test can queue more keys and run
  // again.
  void Run() { EXPECT_EQ(h().Dispatch().kind, RunOutcome::Kind::kScriptExhausted) << h().Dump(); }

  // The window shows lines from firstLine on, and exactly the lines of the
  // block are drawn in markAttr.
  void ExpectWindow() {
    const int rows = s().screenRows;
    for (int row = 2; row <= rows - 1; ++row) {
      const int n = s().windowTop + row - 1;
      // markFirst and markLast count only while markActive is set; after the block is removed no
      // row may be drawn as marked.
      const bool marked = s().markActive && s().markFirst <= n && n <= s().markLast;
      EXPECT_EQ(h().Row(row), n <= s().lineCount ? LineText(n) : "") << "row " << row << "\n" << h().Dump();
      EXPECT_EQ(h().AttrAt(1, row), marked ? kMark : kText) << "row " << row << " line " << n;
      // Column 80 lies beyond the text, so this proves that the mark colour covers the full row
      // and not just the characters.
      EXPECT_EQ(h().AttrAt(80, row), marked ? kMark : kText) << "row " << row << " line " << n;
    }
  }
  void ExpectBlock(int first, int last) {
    EXPECT_TRUE(s().markActive);
    EXPECT_EQ(s().markFirst, first);
    EXPECT_EQ(s().markLast, last);
  }

  std::unique_ptr<ViewerHarness> harness_;
};

// The block starts at the last visible line, not at the top one, and that line becomes the anchor
// from which later moves extend it.
TEST_F(MarksTest, BOnTheFirstScreenMarksTheBottomRow) {
  Start({});
  h().Key('B');
  Run();
  ExpectBlock(23, 23);
  EXPECT_TRUE(s().markFollows);
  EXPECT_EQ(s().markAnchor, 23);
  EXPECT_EQ(h().Row(24), LineText(23));
  ExpectWindow();
}

TEST_F(MarksTest, BOnA50RowScreenMarksRow49) {
  Start({}, 50);
  h().Key('B');
  Run();
  ExpectBlock(48, 48);
  ExpectWindow();
}

TEST_F(MarksTest, PgDnExtendsTheBlockToTheNewBottomRow) {
  Start({});
  h().Key('B').Extended(scan::kPgDn);
  Run();
  EXPECT_EQ(s().firstLine, 23);
  ExpectBlock(23, 45);
  ExpectWindow();
}

TEST_F(MarksTest, MovingAboveTheAnchorEndsTheBlockThere) {
  Start({});
  h().Extended(scan::kPgDn).Key('B').ExtendedKeys(scan::kUp, 3);
  Run();
  EXPECT_EQ(s().markAnchor, 45);
  ExpectBlock(42, 45);
  ExpectWindow();

  h().Extended(scan::kHome);
  Run();
  ExpectBlock(23, 45);
  ExpectWindow();
}

TEST_F(MarksTest, SecondBRemovesTheBlock) {
  Start({});
  h().Key('B').Extended(scan::kDown).Key('B');
  Run();
  EXPECT_FALSE(s().markActive);
  ExpectWindow();
  // A new B starts a new block at the current bottom row.
  h().Extended(scan::kDown).Key('B');
  Run();
  ExpectBlock(25, 25);
  EXPECT_EQ(s().markAnchor, 25);
}

TEST_F(MarksTest, PlusExtendsTheBlockLikeAnyMove) {
  Fixture f;
  f.sections = {1, 40, 70};
  Start(f);
  h().Key('B').Key('+');
  Run();
  EXPECT_EQ(s().firstLine, 40);
  ExpectBlock(23, 62);
  ExpectWindow();
}

// With output of the marked block only, the block stops growing at
// maxMarkedLines and then stays where it is.
TEST_F(MarksTest, PermissionThreeLimitsTheBlock) {
  Fixture f;
  f.outputPermission = 3;
  f.maxMarkedLines = 15;
  Start(f);
  h().Key('B').ExtendedKeys(scan::kDown, 14);
  Run();
  // 23 + 15 - 1 = 37, so 14 steps down fill the limit exactly and the next one must change
  // nothing.
  ExpectBlock(23, 37);

  h().Extended(scan::kDown);
  Run();
  ExpectBlock(23, 37);

  h().ExtendedKeys(scan::kDown, 5).Extended(scan::kPgDn);
  Run();
  ExpectBlock(23, 37);
  ExpectWindow();
}

// Twenty steps down give 23..43, 21 lines, well past the 15 that permission 3 would allow.
TEST_F(MarksTest, OtherPermissionsDoNotLimitTheBlock) {
  for (std::uint8_t permission : std::initializer_list<std::uint8_t>{0, 1, 2, 4}) {
    Fixture f;
    f.outputPermission = permission;
    f.maxMarkedLines = 15;
    Start(f);
    h().Key('B').ExtendedKeys(scan::kDown, 20);
    Run();
    ExpectBlock(23, 43);
  }
}

// Cut back to maxMarkedLines from where it began, the block still ends at the
// last line at most.
TEST_F(MarksTest, PermissionThreeCutNeverPassesTheLastLine) {
  Fixture f;
  f.lines = 30;
  f.outputPermission = 3;
  f.maxMarkedLines = 5;
  Start(f);
  h().Extended(scan::kEnd).Key('B');
  Run();
  ExpectBlock(30, 30);
  h().Extended(scan::kHome);  // 23..30 would be 8 lines
  Run();
  // Five lines from the start of the block at 30 would reach 34, past the end of the document, so
  // it stops at 30. The window is back at 1..23 and must show no marked row.
  ExpectBlock(30, 30);
  ExpectWindow();
}

// A limit of 0 lines is taken as 1: the block keeps a line and stays valid.
TEST_F(MarksTest, PermissionThreeWithLimitZeroKeepsOneLine) {
  Fixture f;
  f.outputPermission = 3;
  f.maxMarkedLines = 0;
  Start(f);
  h().Key('B').ExtendedKeys(scan::kDown, 3);
  Run();
  ExpectBlock(23, 23);
  ExpectWindow();
}

TEST_F(MarksTest, GoToBookmarkBeforeAnySetDoesNothing) {
  Start({});
  h().Extended(scan::kPgDn);
  Run();
  // A copy of the screen, so that the comparison covers all of it and not just the position
  // fields.
  const ScreenGrid before = h().grid();
  h().Key(kCtrlS);
  Run();
  EXPECT_EQ(s().bookmarkLine, 0);
  EXPECT_EQ(s().firstLine, 23);
  EXPECT_EQ(s().windowTop, 22);
  EXPECT_TRUE(GridsEqual(before, h().grid()));
}

// The bookmark holds the line, the top and the column offset. The window is then moved down and
// back to column 0, so that all three have to be restored by the jump.
TEST_F(MarksTest, BookmarkBringsBackTheLineAndTheOffset) {
  Start({});
  h().Extended(scan::kPgDn).ExtendedKeys(scan::kRight, 5).Key('S');
  Run();
  EXPECT_EQ(s().bookmarkLine, 23);
  EXPECT_EQ(s().bookmarkTop, 22);
  EXPECT_EQ(s().bookmarkColumn, 5);

  h().Extended(scan::kHome).ExtendedKeys(scan::kLeft, 5).Extended(scan::kPgDn).Extended(scan::kPgDn);
  Run();
  // Asserted, because the jump would prove nothing if the keys had not first moved the window away
  // from the bookmark.
  ASSERT_EQ(s().firstLine, 45);
  ASSERT_EQ(s().columnOffset, 0);

  h().Key(kCtrlS);
  Run();
  EXPECT_EQ(s().firstLine, 23);
  EXPECT_EQ(s().windowTop, 22);
  EXPECT_EQ(s().columnOffset, 5);
  // Column 1 shows the left edge mark, then the line from its seventh column.
  EXPECT_EQ(h().Row(2), "«" + LineText(23).substr(6)) << h().Dump();
  EXPECT_EQ(h().Row(24), "«" + LineText(45).substr(6));
}

TEST_F(MarksTest, EverySReplacesTheBookmark) {
  Start({});
  h().Key('S').Extended(scan::kPgDn).Key('S').Extended(scan::kHome).Key(kCtrlS);
  Run();
  EXPECT_EQ(s().firstLine, 23);
}

// The marked block does not follow the jump to the bookmark; the next move
// brings it up to date.
TEST_F(MarksTest, BookmarkLeavesTheBlockToTheNextMove) {
  Start({});
  h().Extended(scan::kPgDn).Key('S').Extended(scan::kHome).Key('B').Key(kCtrlS);
  Run();
  ExpectBlock(23, 23);
  h().Extended(scan::kDown);
  Run();
  ExpectBlock(23, 46);
}

struct SectionCase {
  std::string name;
  std::vector<std::uint16_t> sections;
  int fromLine;
  std::string keys;
  int expectedFirstLine;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SectionCase& c) { return os << c.name; }

// MarksTest is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class SectionKeys : public MarksTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionKeys, MoveTheWindow) {
  const SectionCase& c = GetParam();
  Fixture f;
  f.sections = c.sections;
  Start(f);
  s().firstLine = c.fromLine;
  s().windowTop = c.fromLine - 1;
  // The position was set behind the viewer's back, so the screen must be drawn to match. In the
  // cases where the key does nothing, it would otherwise still show the first page.
  h().viewer.DrawWindow();
  h().Text(c.keys);
  Run();
  EXPECT_EQ(s().firstLine, c.expectedFirstLine);
  EXPECT_EQ(s().windowTop, c.expectedFirstLine - 1);
  ExpectWindow();
}

const std::vector<std::uint16_t> kFive = {5, 20, 40, 60, 80};

INSTANTIATE_TEST_SUITE_P(
    PlusAndMinus, SectionKeys,
    ::testing::Values(
        SectionCase{"NoSectionsPlusDoesNothing", {}, 10, "+", 10},
        SectionCase{"NoSectionsMinusGoesToLine1", {}, 10, "-", 1},
        SectionCase{"OneSectionMinusGoesToLine1", {5}, 30, "-", 1},
        SectionCase{"OneSectionAtLine1MinusGoesToLine1", {1}, 30, "-", 1},
        SectionCase{"OneSectionPlusDoesNothing", {5}, 30, "+", 30},
        SectionCase{"OneSectionPlusFromAboveIt", {5}, 2, "+", 5},
        SectionCase{"InsideSection3Minus", kFive, 45, "-", 40},
        SectionCase{"InsideSection3MinusTwice", kFive, 45, "--", 20},
        SectionCase{"AtStartOfSection3Minus", kFive, 40, "-", 20},
        SectionCase{"InsideSection3Plus", kFive, 45, "+", 60},
        SectionCase{"AtStartOfSection3Plus", kFive, 40, "+", 60},
        SectionCase{"InLastSectionPlusDoesNothing", kFive, 85, "+", 85},
        SectionCase{"AtLastSectionStartPlusDoesNothing", kFive, 80, "+", 80},
        SectionCase{"InLastSectionMinus", kFive, 85, "-", 80},
        SectionCase{"AtStartOfSection1MinusStays", kFive, 5, "-", 5},
        SectionCase{"PlusThroughEverySection", kFive, 1, "++++++", 80},
        SectionCase{"AboveTheFirstSectionPlus", kFive, 2, "+", 5},
        SectionCase{"AboveTheFirstSectionMinus", kFive, 3, "-", 1}),
    [](const auto& param) { return param.param.name; });

// Above the first section the lookup keeps whatever section it found before;
// "+" must still go to section 1, not to the one after that stale section.
TEST_F(MarksTest, PlusAboveTheFirstSectionAfterReadingALaterOne) {
  Fixture f;
  f.sections = kFive;
  Start(f);
  h().Key('+').Key('+').Key('+');  // line 1 -> 5 -> 20 -> 40
  Run();
  ASSERT_EQ(s().firstLine, 40);
  ASSERT_EQ(s().currentSection, 3);
  h().Extended(scan::kHome).Key('+');
  Run();
  EXPECT_EQ(s().firstLine, 5);
  EXPECT_EQ(s().currentSection, 1);
  ExpectWindow();
}

struct LookupCase {
  std::vector<std::uint16_t> sections;
  int firstLine;
  int expectedFirst;
  int expectedLast;
  int expectedCurrentSection;  // currentSection starts at 0
};

class SectionLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(SectionLookup, FirstAndLastLine) {
  const LookupCase& c = GetParam();
  Fixture f;
  f.sections = c.sections;
  ViewerHarness h(Build(f));
  h.PrepareState();
  h.state().firstLine = c.firstLine;
  h.state().windowTop = c.firstLine - 1;
  EXPECT_EQ(h.viewer.SectionFirstLine(), c.expectedFirst) << "firstLine " << c.firstLine;
  EXPECT_EQ(h.viewer.SectionLastLine(), c.expectedLast) << "firstLine " << c.firstLine;
  // Read after the two lookups, because they are what updates it. Above the first section it keeps
  // its starting value 0, although the lines returned are those of section 1.
  EXPECT_EQ(h.state().currentSection, c.expectedCurrentSection) << "firstLine " << c.firstLine;
}

// A section ends one line before the next begins, so section 3 is 40..59, and the last one runs to
// the end of the document at 100.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionLookup,
    ::testing::Values(LookupCase{{}, 50, 1, 100, 0},              // the whole manuscript
                      LookupCase{{5}, 2, 5, 100, 0},              // above the only section
                      LookupCase{{5}, 50, 5, 100, 1},
                      LookupCase{kFive, 2, 5, 19, 0},             // above the first: section 1 counts
                      LookupCase{kFive, 5, 5, 19, 1},
                      LookupCase{kFive, 19, 5, 19, 1},
                      LookupCase{kFive, 45, 40, 59, 3},
                      LookupCase{kFive, 59, 40, 59, 3},
                      LookupCase{kFive, 80, 80, 100, 5},
                      LookupCase{kFive, 100, 80, 100, 5}));

TEST(LastVisibleLine, IsTheBottomRowOrTheLastLine) {
  for (const auto& [lines, rows, firstLine, expected] :
       std::vector<std::tuple<int, int, int, int>>{{100, 25, 1, 23}, {100, 50, 1, 48}, {100, 25, 90, 100},
                                                   {10, 25, 1, 10}, {100, 43, 20, 60}}) {
    Fixture f;
    f.lines = lines;
    ViewerHarness h(Build(f), HarnessOptions::WithRows(rows));
    h.PrepareState();
    h.state().firstLine = firstLine;
    h.state().windowTop = firstLine - 1;
    EXPECT_EQ(h.viewer.LastVisibleLine(), expected) << lines << " lines, " << rows << " rows, from " << firstLine;
  }
}

}  // namespace
}  // namespace selfdoc
