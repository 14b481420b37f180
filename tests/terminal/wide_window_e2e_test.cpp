// The wide window in a real terminal (a tmux pane of 132 columns on a private
// server): with SELFDOC_WIDE=1 a long line shows whole past column 80, the
// horizontal offset and its marks use the whole width, the title and status
// lines keep their 80 columns on their own background, and a narrower pane
// narrows the window again. Without the setting the window stays 80 columns.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::PaneCells;
using selfdoc::testing::TmuxHarness;

const std::string kWhole = "W" + std::string(120, 'a') + "END";        // 124 columns
const std::string kLong = "L" + std::string(150, 'b') + "TAIL" + "zz";  // 157 columns

// The text of row y (from 1), columns first..last (from 1), cell by cell.
std::string Columns(const PaneCells& cells, int y, int first, int last) {
  std::string text;
  if (y < 1 || y > static_cast<int>(cells.size())) return text;
  const auto& row = cells[static_cast<std::size_t>(y - 1)];
  for (int x = first; x <= last && x <= static_cast<int>(row.size()); ++x) text += row[static_cast<std::size_t>(x - 1)].text;
  return text;
}

class WideWindowInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc", tool_));
    testing::WriteBytes(dir_ / "book.txt", "@title Wide\n@body\n@wide\n" + kWhole + "\n@wide\n" + kLong + "\nshort\n");
  }

  bool StartAt(int columns, const std::string& wide) {
    std::vector<std::pair<std::string, std::string>> environment = {{"TERM", "tmux-256color"}};
    if (!wide.empty()) environment.emplace_back("SELFDOC_WIDE", wide);
    return tmux_.Start(columns, 25,
                       {"sh", "-c", "cd \"$1\" && \"$2\" view book.txt; echo \"[ended $?]\"; sleep 60", "sh",
                        dir_.path(), tool_.string()},
                       environment);
  }

  // Waits until row y, columns first..last, reads text.
  ::testing::AssertionResult RowShows(int y, int first, int last, const std::string& text) {
    std::string shown;
    const bool ok = tmux_.WaitUntil([&] {
      shown = Columns(tmux_.CaptureCells(), y, first, last);
      return shown == text;
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << y << " columns " << first << ".." << last << " show \"" << shown
                                         << "\", expected \"" << text << "\"\n"
                                         << tmux_.ScreenText();
  }

  fs::path tool_;
  const testing::TempDir dir_;
  TmuxHarness tmux_;
};

TEST_F(WideWindowInTmux, ALongLineShowsWholeAndTheOffsetUsesTheWidth) {
  ASSERT_TRUE(StartAt(132, "1"));
  ASSERT_TRUE(tmux_.WaitForText("END")) << tmux_.ScreenText();
  // Whole, with nothing after it; the longer line has » at column 132.
  EXPECT_TRUE(RowShows(2, 1, 132, kWhole + std::string(8, ' ')));
  EXPECT_TRUE(RowShows(3, 1, 132, kLong.substr(0, 131) + "»"));
  EXPECT_TRUE(RowShows(4, 1, 132, "short" + std::string(127, ' ')));

  // The title and status lines: 80 columns, and past them blanks on the
  // row's own background.
  const PaneCells cells = tmux_.CaptureCells();
  for (const int y : {1, 25}) {
    const auto& row = cells[static_cast<std::size_t>(y - 1)];
    ASSERT_GE(row.size(), 132u);
    for (int x = 81; x <= 132; ++x) {
      EXPECT_EQ(row[static_cast<std::size_t>(x - 1)].text, " ") << "row " << y << " column " << x;
      EXPECT_EQ(row[static_cast<std::size_t>(x - 1)].bg, row[79].bg) << "row " << y << " column " << x;
    }
  }

  // Tab hides eight columns: « at column 1, the rest of the line after it.
  tmux_.SendKeys({"Tab"});
  EXPECT_TRUE(RowShows(3, 1, 132, "«" + kLong.substr(9, 130) + "»"));
  EXPECT_TRUE(RowShows(2, 1, 132, "«" + kWhole.substr(9) + std::string(16, ' ')));
  // Far enough right the line ends inside the window: no » any more.
  tmux_.SendKeys({"Tab", "Tab", "Right"});
  const int offset = 25;
  EXPECT_TRUE(RowShows(3, 1, 132, "«" + kLong.substr(offset + 1) + std::string(132 - 1 - (kLong.size() - offset - 1), ' ')));
  tmux_.SendKeys({"BTab", "BTab", "BTab", "Left"});
  EXPECT_TRUE(RowShows(3, 1, 132, kLong.substr(0, 131) + "»"));
}

TEST_F(WideWindowInTmux, ANarrowerPaneNarrowsTheWindow) {
  ASSERT_TRUE(StartAt(132, "1"));
  ASSERT_TRUE(tmux_.WaitForText("END")) << tmux_.ScreenText();
  tmux_.Resize(100, 25);
  EXPECT_TRUE(RowShows(3, 1, 100, kLong.substr(0, 99) + "»"));
  EXPECT_TRUE(RowShows(2, 1, 100, kWhole.substr(0, 99) + "»"));
  tmux_.Resize(80, 25);
  EXPECT_TRUE(RowShows(3, 1, 80, kLong.substr(0, 79) + "»"));
  tmux_.Resize(132, 25);
  EXPECT_TRUE(RowShows(3, 1, 132, kLong.substr(0, 131) + "»"));
}

TEST_F(WideWindowInTmux, ALimitKeepsTheWindowNarrowerThanThePane) {
  ASSERT_TRUE(StartAt(132, "100"));
  ASSERT_TRUE(tmux_.WaitForText("short")) << tmux_.ScreenText();
  EXPECT_TRUE(RowShows(2, 1, 132, kWhole.substr(0, 99) + "»" + std::string(32, ' ')));
}

TEST_F(WideWindowInTmux, WithoutTheSettingTheWindowStays80Columns) {
  ASSERT_TRUE(StartAt(132, ""));
  ASSERT_TRUE(tmux_.WaitForText("short")) << tmux_.ScreenText();
  EXPECT_TRUE(RowShows(2, 1, 132, kWhole.substr(0, 79) + "»" + std::string(52, ' ')));
}

}  // namespace
}  // namespace selfdoc
