// The mouse in a real terminal (a tmux pane), asked for with SELFDOC_MOUSE=1:
// the reports are sent as the bytes a terminal sends (SGR form), and the
// pane's own mouse modes are read back. Without the variable the terminal's
// mouse is left alone; at every end it is given back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "built_program.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

using selfdoc::testing::TmuxHarness;

// Where text stands in the pane: its 1-based column and row, 0 when absent.
std::pair<int, int> Place(const std::vector<std::string>& rows, const std::string& text) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::size_t at = rows[y].find(text);
    if (at == std::string::npos) continue;
    int column = 1;
    for (std::size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(rows[y][i]) & 0xC0) != 0x80 ? 1 : 0;
    return {column, static_cast<int>(y) + 1};
  }
  return {0, 0};
}

std::string Report(int button, int column, int row) {
  return "\033[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

// The number after "L:" on the status row.
int LastLineShown(const std::vector<std::string>& rows) {
  if (rows.size() < 25) return -1;
  const std::size_t at = rows[24].find("L:");
  return at == std::string::npos ? -1 : std::atoi(rows[24].c_str() + at + 2);
}

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide_));
  }
  void Start(const std::string& mouse) {
    ASSERT_TRUE(tmux_.Start(80, 25, {guide_.string()}, {{"SELFDOC_MOUSE", mouse}}));
    ASSERT_TRUE(tmux_.WaitForText("Select with arrow keys")) << tmux_.ScreenText();
  }
  std::string MouseModes() { return tmux_.Format("#{mouse_standard_flag} #{mouse_sgr_flag} #{mouse_any_flag}"); }

  TmuxHarness tmux_;
  std::filesystem::path guide_;
};

TEST_F(Mouse, AClickOpensAnEntryAndTheWheelScrollsThreeLinesANotch) {
  ASSERT_NO_FATAL_FAILURE(Start("1"));
  EXPECT_EQ(MouseModes(), "1 1 1");
  const auto [column, row] = Place(tmux_.CaptureText(), "Moving through the text");
  ASSERT_GT(row, 0) << tmux_.ScreenText();
  tmux_.SendLiteral(Report(0, column + 3, row));
  ASSERT_TRUE(tmux_.WaitUntil([&] {
    const std::vector<std::string> rows = tmux_.CaptureText();
    return !rows.empty() && rows[0].find("Moving through the text") != std::string::npos && LastLineShown(rows) > 0;
  })) << tmux_.ScreenText();
  const int before = LastLineShown(tmux_.CaptureText());

  tmux_.SendLiteral(Report(65, 40, 12) + Report(65, 40, 12) + Report(65, 40, 12));
  EXPECT_TRUE(tmux_.WaitUntil([&] { return LastLineShown(tmux_.CaptureText()) == before + 9; }))
      << "from " << before << "\n" << tmux_.ScreenText();
  tmux_.SendLiteral(Report(64, 40, 12));
  EXPECT_TRUE(tmux_.WaitUntil([&] { return LastLineShown(tmux_.CaptureText()) == before + 6; }))
      << tmux_.ScreenText();

  tmux_.SendKeys({"Q"});
  ASSERT_TRUE(tmux_.WaitForText("[exit 0]")) << tmux_.ScreenText();
  EXPECT_EQ(MouseModes(), "0 0 0");
}

TEST_F(Mouse, TheModesAreGivenBackAfterCtrlC) {
  ASSERT_NO_FATAL_FAILURE(Start("1"));
  EXPECT_EQ(MouseModes(), "1 1 1");
  tmux_.SendKeys({"C-c"});
  ASSERT_TRUE(tmux_.WaitForText("[exit 255]")) << tmux_.ScreenText();
  EXPECT_EQ(MouseModes(), "0 0 0");
}

TEST_F(Mouse, OnlyAskedForWithTheVariableSetToOne) {
  for (const char* value : {"", "0", "yes"}) {
    TmuxHarness tmux;
    ASSERT_TRUE(tmux.Start(80, 25, {guide_.string()}, {{"SELFDOC_MOUSE", value}}));
    ASSERT_TRUE(tmux.WaitForText("Select with arrow keys")) << tmux.ScreenText();
    EXPECT_EQ(tmux.Format("#{mouse_any_flag}"), "0") << "SELFDOC_MOUSE=" << value;
  }
}

}  // namespace
}  // namespace selfdoc
