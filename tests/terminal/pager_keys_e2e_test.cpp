// A pager's keys in a real terminal (tmux): / finds forward, n and N go on
// either way round the manuscript's end with the match count on the status
// line, ? with the prompt's history finds backward, Esc puts the lights out, and g, G, NNg, NN%, :NN, j and k move the window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "built_program.h"
#include "support/image_builder.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

class PagerKeysEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    fs::path viewer;
    ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("selfdoc-viewer", viewer));
    // 400 lines, "needle" on lines 50 and 300.
    fixtures::FixtureDocument doc;
    doc.title = "Pager keys";
    doc.AddLines(400);
    doc.lines[49] += " needle";
    doc.lines[299] += " needle";
    program_ = directory_ / "pager-keys-doc";
    testing::BindFixture(viewer, doc, program_);
    const char* path = std::getenv("PATH");
    ASSERT_TRUE(tmux_.Start(80, 25, {program_.string()},
                            {{"PATH", path != nullptr ? path : "/usr/bin:/bin"}, {"TERM", "tmux-256color"}}) &&
                tmux_.WaitForText("Line 23"))
        << tmux_.ScreenText();
  }

  // Waits until screen row y (from 1) reads text.
  ::testing::AssertionResult RowBecomes(int y, const std::string& text) {
    if (tmux_.WaitUntil([&] {
          const std::vector<std::string> rows = tmux_.CaptureText();
          return static_cast<int>(rows.size()) >= y && rows[static_cast<std::size_t>(y - 1)] == text;
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "row " << y << " never read \"" << text << "\"\n" << tmux_.ScreenText();
  }

  selfdoc::testing::TempDir directory_;
  fs::path program_;
  TmuxHarness tmux_;
};

TEST_F(PagerKeysEndToEnd, SearchForwardAndBackAroundTheEnd) {
  tmux_.SendLiteral("/");
  ASSERT_TRUE(tmux_.WaitForText("Text to find:")) << tmux_.ScreenText();
  tmux_.SendLiteral("needle");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(RowBecomes(12, "Line 50 needle"));
  EXPECT_TRUE(RowBecomes(2, "Line 40"));
  EXPECT_TRUE(tmux_.WaitForText("1 of 2")) << tmux_.ScreenText();
  tmux_.SendLiteral("n");
  ASSERT_TRUE(RowBecomes(12, "Line 300 needle"));
  EXPECT_TRUE(tmux_.WaitForText("2 of 2")) << tmux_.ScreenText();
  tmux_.SendLiteral("n");  // round the end to the first again
  ASSERT_TRUE(RowBecomes(12, "Line 50 needle"));
  tmux_.SendLiteral("N");  // and back round the start
  ASSERT_TRUE(RowBecomes(12, "Line 300 needle"));
  // ? offers the text last found; Up in its prompt brings back the same.
  tmux_.SendLiteral("?");
  ASSERT_TRUE(tmux_.WaitForText("Text to find backward: needle")) << tmux_.ScreenText();
  tmux_.SendKeys({"Up", "Enter"});
  ASSERT_TRUE(RowBecomes(12, "Line 50 needle"));
  // Esc puts the lights out and gives the status line its hints back.
  tmux_.SendKeys({"Escape"});
  EXPECT_TRUE(tmux_.WaitForText("PgUp/Dn,Hm,End")) << tmux_.ScreenText();
  tmux_.SendLiteral("Q");
}

// The window follows the text while it is typed, and Esc takes it back.
TEST_F(PagerKeysEndToEnd, SearchAsYouTypeAndEscGoesBack) {
  tmux_.SendLiteral("/");
  ASSERT_TRUE(tmux_.WaitForText("Text to find:")) << tmux_.ScreenText();
  tmux_.SendLiteral("needl");
  ASSERT_TRUE(RowBecomes(12, "Line 50 needle"));
  EXPECT_TRUE(tmux_.WaitForText("Text to find: needl")) << "the prompt is still open\n" << tmux_.ScreenText();
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(RowBecomes(2, "Line 1"));
  EXPECT_TRUE(RowBecomes(12, "Line 11"));
  tmux_.SendLiteral("Q");
}

TEST_F(PagerKeysEndToEnd, APatternFindsItsMatch) {
  tmux_.SendLiteral("/");
  ASSERT_TRUE(tmux_.WaitForText("Text to find:")) << tmux_.ScreenText();
  tmux_.SendLiteral("re:^Line 3.0 ne+dle$");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(RowBecomes(12, "Line 300 needle"));
  EXPECT_TRUE(tmux_.WaitForText("1 of 1")) << tmux_.ScreenText();
  tmux_.SendLiteral("Q");
}

TEST_F(PagerKeysEndToEnd, LinesPercentagesAndTheEnds) {
  tmux_.SendLiteral("120g");
  ASSERT_TRUE(RowBecomes(2, "Line 120"));
  tmux_.SendLiteral("j");
  ASSERT_TRUE(RowBecomes(2, "Line 121"));
  tmux_.SendLiteral("k");
  ASSERT_TRUE(RowBecomes(2, "Line 120"));
  tmux_.SendLiteral("G");
  ASSERT_TRUE(RowBecomes(24, "Line 400"));
  tmux_.SendLiteral("g");
  ASSERT_TRUE(RowBecomes(2, "Line 1"));
  tmux_.SendLiteral("50%");
  ASSERT_TRUE(RowBecomes(2, "Line 200"));
  tmux_.SendLiteral(":");
  ASSERT_TRUE(tmux_.WaitForText("Go to line")) << tmux_.ScreenText();
  tmux_.SendLiteral("77");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(RowBecomes(2, "Line 77"));
  tmux_.SendLiteral("Q");
}

}  // namespace
}  // namespace selfdoc
