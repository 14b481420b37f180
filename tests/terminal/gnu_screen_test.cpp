// The guide inside GNU screen (in a tmux pane), with TERM naming the outer
// terminal as readers often set it. Screen erases in the default background
// unless told otherwise, though xterm-256color says erases take the colours
// in force: every cell of the text window, the columns past 80 included,
// must still show the text window's background.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

using selfdoc::testing::PaneCells;
using selfdoc::testing::TmuxHarness;

constexpr int kRows = 25;
constexpr int kBlue = 4;  // the colour scheme's text background, as the terminal numbers it

bool ScreenInstalled() {
  const char* path = std::getenv("PATH");
  std::istringstream in(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(in, folder, ':')) {
    if (access(((folder.empty() ? "." : folder) + "/screen").c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The cells of the text window (rows 2 to 24) not in the given background,
// as "row:column" (counted from 1). A capture leaves out the blanks in the
// default look that end a row: those count as not in it.
std::string CellsNotIn(const PaneCells& cells, int columns, int background) {
  std::string wrong;
  for (std::size_t y = 1; y < kRows - 1; ++y) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(columns); ++x) {
      const bool shown = y < cells.size() && x < cells[y].size();
      if (!shown || cells[y][x].bg != background) wrong += " " + std::to_string(y + 1) + ":" + std::to_string(x + 1);
    }
  }
  return wrong;
}

class InsideGnuScreen : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!ScreenInstalled()) GTEST_SKIP() << "GNU screen is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide_));
  }

  testing::TempDir directory_;  // screen's sockets and settings; outlives the server
  TmuxHarness tmux_;
  std::filesystem::path guide_;
};

TEST_P(InsideGnuScreen, TheTextWindowKeepsItsBackgroundUnderAnOuterTerminalsType) {
  const int columns = GetParam();
  const std::string settings = directory_.path() + "/screenrc";
  testing::WriteBytes(settings, "startup_message off\n");
  // Colour scheme 10: white on blue text, so that a cell in the default
  // background stands out.
  ASSERT_TRUE(tmux_.Start(columns, kRows,
                          {"screen", "-c", settings, "env", "TERM=xterm-256color", guide_.string(), "10"},
                          {{"SCREENDIR", directory_.path()}}));
  ASSERT_TRUE(tmux_.WaitForText("Select with arrow keys")) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("What selfdoc is")) << tmux_.ScreenText();
  // A row draws in parts: wait for the whole window before judging it.
  tmux_.WaitUntil([&] { return CellsNotIn(tmux_.CaptureCells(), columns, kBlue).empty(); });
  const PaneCells cells = tmux_.CaptureCells();
  EXPECT_EQ(CellsNotIn(cells, columns, kBlue), "") << "cells not in the text window's blue\n" << tmux_.ScreenText();
  // Scrolled-in rows too.
  tmux_.SendKeys({"PageDown", "Down", "Down"});
  tmux_.WaitUntil([&] { return CellsNotIn(tmux_.CaptureCells(), columns, kBlue).empty(); });
  EXPECT_EQ(CellsNotIn(tmux_.CaptureCells(), columns, kBlue), "") << "after scrolling\n" << tmux_.ScreenText();
  tmux_.SendKeys({"Q"});
  EXPECT_TRUE(tmux_.WaitForText("[exit 0]")) << tmux_.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Widths, InsideGnuScreen, ::testing::Values(80, 100));

class GnuScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!ScreenInstalled()) GTEST_SKIP() << "GNU screen is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide_));
    settings_ = directory_.path() + "/screenrc";
    testing::WriteBytes(settings_, "startup_message off\n");
  }
  bool StartInScreen(const std::vector<std::string>& command, const std::string& mouse = "") {
    std::vector<std::string> argv = {"screen", "-c", settings_};
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<std::pair<std::string, std::string>> environment = {{"SCREENDIR", directory_.path()}};
    if (!mouse.empty()) environment.emplace_back("SELFDOC_MOUSE", mouse);
    return tmux_.Start(80, kRows, argv, environment);
  }
  bool Shows(const std::string& text) {
    for (const std::string& row : tmux_.CaptureText()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testing::TempDir directory_;  // screen's sockets and settings; outlives the server
  TmuxHarness tmux_;
  std::filesystem::path guide_;
  std::string settings_;
};

// With mouse reports on, screen holds a lone ESC back until the next key and
// sends the two together: Esc still acts (here: back to the entry menu), and
// the key after it is read as itself, not as Alt and that key.
TEST_F(GnuScreen, EscActsWithTheMouseOn) {
  ASSERT_TRUE(StartInScreen({guide_.string()}, "1"));
  ASSERT_TRUE(tmux_.WaitForText("Select with arrow keys")) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("What selfdoc is")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.WaitUntil([&] { return !Shows("Select with arrow keys"); })) << tmux_.ScreenText();
  tmux_.SendKeys({"Escape"});
  // The ESC stays with screen until the next key; z does nothing in the menu.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(Shows("Select with arrow keys")) << "screen passed the ESC on alone\n" << tmux_.ScreenText();
  tmux_.SendKeys({"z"});
  EXPECT_TRUE(tmux_.WaitForText("Select with arrow keys")) << "Esc was lost\n" << tmux_.ScreenText();
  tmux_.SendKeys({"Q"});
  EXPECT_TRUE(tmux_.WaitForText("[exit 0]")) << tmux_.ScreenText();
}

// Screen ignores the alternate screen (its altscreen setting is off unless
// set): after Q the document is cleared away, and the shell's output comes
// on the last row, not over the document's first rows.
TEST_F(GnuScreen, QLeavesNoDocumentOnTheScreen) {
  ASSERT_TRUE(StartInScreen({"sh", "-c", "\"$0\"; echo After the viewer; sleep 60", guide_.string()}));
  ASSERT_TRUE(tmux_.WaitForText("Select with arrow keys")) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("What selfdoc is")) << tmux_.ScreenText();
  tmux_.SendKeys({"Q"});
  ASSERT_TRUE(tmux_.WaitForText("After the viewer")) << tmux_.ScreenText();
  const std::vector<std::string> rows = tmux_.CaptureText();
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].find("After the viewer") != std::string::npos) {
      EXPECT_GE(y + 1, static_cast<std::size_t>(kRows - 2)) << "on row " << y + 1 << "\n" << tmux_.ScreenText();
      continue;
    }
    EXPECT_EQ(rows[y].find_first_not_of(' '), std::string::npos)
        << "row " << y + 1 << " kept: " << rows[y] << "\n" << tmux_.ScreenText();
  }
}

}  // namespace
}  // namespace selfdoc
