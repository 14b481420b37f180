// Keys and mouse reports of terminals other than the one TERM names, in a
// real terminal (a tmux pane): urxvt's Home and End under
// TERM=xterm-256color, Alt as the eighth bit of a character (xterm's default,
// which a multiplexer passes on as it is, or as the raw byte the Linux
// console sends), Alt-Enter, and the old mouse report form that GNU screen
// forwards.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "built_program.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

using selfdoc::testing::PaneCells;
using selfdoc::testing::TmuxHarness;

// The number after "L:" on the status row: the last line in the window.
int LastLineShown(const std::vector<std::string>& rows) {
  if (rows.size() < 25) return -1;
  const std::size_t at = rows[24].find("L:");
  return at == std::string::npos ? -1 : std::atoi(rows[24].c_str() + at + 2);
}

std::vector<std::pair<int, int>> ScreenColours(const PaneCells& cells) {
  std::vector<std::pair<int, int>> colours;
  for (const auto& row : cells) {
    for (const auto& cell : row) colours.emplace_back(cell.fg, cell.bg);
  }
  return colours;
}

class OtherTerminalKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide_));
  }
  // The guide under TERM=xterm-256color, its first section open.
  void Start(const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    auto withType = environment;
    withType.emplace_back("TERM", "xterm-256color");
    ASSERT_TRUE(tmux_.Start(80, 25, {guide_.string()}, withType));
    ASSERT_TRUE(tmux_.WaitForText("Select with arrow keys")) << tmux_.ScreenText();
    tmux_.SendKeys({"Enter"});
    ASSERT_TRUE(tmux_.WaitUntil([&] { return LastLineShown(tmux_.CaptureText()) > 0; })) << tmux_.ScreenText();
  }
  int WaitForLastLine(int line) {
    tmux_.WaitUntil([&] { return LastLineShown(tmux_.CaptureText()) == line; });
    return LastLineShown(tmux_.CaptureText());
  }
  void Quit() {
    tmux_.SendKeys({"Q"});
    EXPECT_TRUE(tmux_.WaitForText("[exit 0]")) << tmux_.ScreenText();
  }

  TmuxHarness tmux_;
  std::filesystem::path guide_;
};

TEST_F(OtherTerminalKeys, UrxvtHomeAndEndGoToTheFirstAndLastLine) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Where tmux's own Home and End (xterm's forms) go.
  tmux_.SendKeys({"End"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastLineShown(tmux_.CaptureText()) > 24; })) << tmux_.ScreenText();
  const int last = LastLineShown(tmux_.CaptureText());
  tmux_.SendKeys({"Home"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastLineShown(tmux_.CaptureText()) < last; })) << tmux_.ScreenText();
  const int firstPage = LastLineShown(tmux_.CaptureText());

  tmux_.SendLiteral("\033[8~");  // urxvt's End
  EXPECT_EQ(WaitForLastLine(last), last) << tmux_.ScreenText();
  tmux_.SendLiteral("\033[7~");  // urxvt's Home
  EXPECT_EQ(WaitForLastLine(firstPage), firstPage) << tmux_.ScreenText();
  tmux_.SendLiteral("\033[6^");  // urxvt's Ctrl-PgDn: the end too
  EXPECT_EQ(WaitForLastLine(last), last) << tmux_.ScreenText();
  Quit();
}

TEST_F(OtherTerminalKeys, AltAsTheEighthBitChangesTheColours) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const auto before = ScreenColours(tmux_.CaptureCells());
  const std::vector<std::string> text = tmux_.CaptureText();
  // c (63h) with the eighth bit is Alt-C, the next colour scheme; some look
  // alike, and 19 come back to the first.
  bool changed = false;
  for (int presses = 1; presses < 19 && !changed; ++presses) {
    tmux_.SendLiteral("\xc3\xa3");
    changed = tmux_.WaitUntil([&] { return ScreenColours(tmux_.CaptureCells()) != before; },
                              std::chrono::milliseconds(500));
  }
  EXPECT_TRUE(changed) << "Alt-C from an eight-bit terminal picks another colour scheme\n" << tmux_.ScreenText();
  EXPECT_EQ(tmux_.CaptureText(), text) << "and types nothing";
  Quit();
}

// The Linux console in its default meta-bit mode sends Alt-C as the byte E3h
// alone, no UTF-8 character: in a UTF-8 locale that is Alt-C too.
TEST_F(OtherTerminalKeys, AltAsARawEighthBitByteChangesTheColours) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const auto before = ScreenColours(tmux_.CaptureCells());
  const std::vector<std::string> text = tmux_.CaptureText();
  bool changed = false;
  for (int presses = 1; presses < 19 && !changed; ++presses) {
    tmux_.SendLiteral("\xe3");
    changed = tmux_.WaitUntil([&] { return ScreenColours(tmux_.CaptureCells()) != before; },
                              std::chrono::milliseconds(500));
  }
  EXPECT_TRUE(changed) << "a raw Alt-C byte picks another colour scheme\n" << tmux_.ScreenText();
  EXPECT_EQ(tmux_.CaptureText(), text) << "and types nothing";
  Quit();
}

// Alt-Enter (ESC and CR) has no command: it neither goes back to the entry
// menu nor opens the highlighted entry again, as Esc and then Enter would.
TEST_F(OtherTerminalKeys, AltEnterDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  tmux_.SendKeys({"PageDown"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastLineShown(tmux_.CaptureText()) > 24; })) << tmux_.ScreenText();
  const int before = LastLineShown(tmux_.CaptureText());
  tmux_.SendKeys({"M-Enter", "Down"});
  EXPECT_EQ(WaitForLastLine(before + 1), before + 1) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.ScreenText().find("Select with arrow keys"), std::string::npos) << tmux_.ScreenText();
  Quit();
}

TEST_F(OtherTerminalKeys, TheOldMouseFormScrollsAndTypesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start({{"SELFDOC_MOUSE", "1"}}));
  const int before = LastLineShown(tmux_.CaptureText());
  // Wheel down at column 40, row 12: 32 plus 65, 40 and 12, as GNU screen
  // forwards it.
  const std::string notch = std::string("\033[M") + char(32 + 65) + char(32 + 40) + char(32 + 12);
  tmux_.SendLiteral(notch + notch);
  EXPECT_EQ(WaitForLastLine(before + 6), before + 6) << tmux_.ScreenText();
  const std::vector<std::string> rows = tmux_.CaptureText();
  EXPECT_EQ(rows.size(), 25u);
  Quit();
}

}  // namespace
}  // namespace selfdoc
