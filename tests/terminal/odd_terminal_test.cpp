// The built guide on terminals with less to offer, in a tmux pane: entries
// that ask for padding ("$<5>", never shown), entries without an alternate
// screen (the shell's prompt must not land on the old screen), and an entry
// that cannot address the cursor (refused in one line).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "built_program.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

using selfdoc::testing::TmuxHarness;

std::vector<std::string> NonEmpty(const std::vector<std::string>& rows) {
  std::vector<std::string> kept;
  for (const std::string& row : rows) {
    if (!row.empty()) kept.push_back(row);
  }
  return kept;
}

class WithoutAlternateScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(WithoutAlternateScreen, ShowsNoPaddingAndLeavesAClearScreen) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  std::filesystem::path guide;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide));
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {guide.string()}, {{"TERM", GetParam()}}));
  ASSERT_TRUE(tmux.WaitForText("Select with arrow keys")) << tmux.ScreenText();
  EXPECT_EQ(tmux.ScreenText().find("$<"), std::string::npos) << tmux.ScreenText();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("L:")) << tmux.ScreenText();
  tmux.SendKeys({"End"});
  ASSERT_TRUE(tmux.WaitForText("Good reading")) << tmux.ScreenText();
  tmux.SendKeys({"Up", "Up", "PgUp"});  // scrolls, moves and erases
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.ScreenText().find("Good reading") == std::string::npos; }))
      << tmux.ScreenText();
  EXPECT_EQ(tmux.ScreenText().find("$<"), std::string::npos) << tmux.ScreenText();

  tmux.SendKeys({"Q"});
  ASSERT_TRUE(tmux.WaitForText("[exit 0]")) << tmux.ScreenText();
  // Nothing of the document is left where the shell goes on writing.
  EXPECT_EQ(NonEmpty(tmux.CaptureText()), std::vector<std::string>{"[exit 0]"}) << tmux.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Types, WithoutAlternateScreen, ::testing::Values("vt100", "vt102", "linux"));

TEST(CursorAddressing, ATerminalWithoutItIsRefusedInOneLine) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  std::filesystem::path guide;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide));
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {guide.string()}, {{"TERM", "dumb"}}));
  ASSERT_TRUE(tmux.WaitForText("[exit")) << tmux.ScreenText();
  EXPECT_EQ(NonEmpty(tmux.CaptureText()),
            (std::vector<std::string>{"guide: the terminal (TERM=dumb) cannot show a full-screen document",
                                      "[exit 1]"}));
}

}  // namespace
}  // namespace selfdoc
