// A README in Markdown built by `selfdoc build` and run in a real terminal:
// it opens on its menu with an entry for each heading, its table shows with
// a box-drawn frame, and its code shows in the code colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReadme =
    "# Overview\n"
    "\n"
    "A paragraph of the overview; run `make` to build.\n"
    "\n"
    "## Install\n"
    "\n"
    "```sh\n"
    "make install\n"
    "```\n"
    "\n"
    "## Tables\n"
    "\n"
    "| Key | Does |\n"
    "|-----|------|\n"
    "| Q   | quit |\n";

const std::vector<std::string> kHeadings = {"Overview", "Install", "Tables"};

// The first row of rows that holds text, or -1.
int RowWith(const std::vector<std::string>& rows, const std::string& text) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].find(text) != std::string::npos) return static_cast<int>(y);
  }
  return -1;
}

class MarkdownEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    fs::path selfdoc;
    ASSERT_NO_FATAL_FAILURE(FindBuiltProgram("selfdoc", selfdoc));
    WriteBytes(dir_ / "README.md", kReadme);
    program_ = dir_ / "readme";
    const std::string command = "'" + selfdoc.string() + "' build '" + (dir_ / "README.md") + "' -o '" + program_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  TempDir dir_;
  std::string program_;
};

TEST_F(MarkdownEndToEnd, OpensOnItsMenuAndShowsTheTableFrameAndTheCodeColour) {
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {program_}, {{"PATH", "/usr/bin:/bin"}}));
  ASSERT_TRUE(tmux.WaitForText("Tables"));
  std::vector<std::string> menu = tmux.CaptureText();
  for (const std::string& heading : kHeadings) {
    int count = 0;
    for (const std::string& row : menu) count += row.find(heading) != std::string::npos ? 1 : 0;
    // The title stands in the banner too, and names the entry of the text
    // before the first section.
    const int expected = heading == kHeadings.front() ? 2 : 1;
    EXPECT_EQ(count, expected) << heading << " has one entry on the menu";
  }
  EXPECT_EQ(RowWith(menu, "A paragraph of the overview"), -1) << "the menu, not the text";

  tmux.SendKeys({"C"});  // close the menu: the text from its first line
  ASSERT_TRUE(tmux.WaitForText("make install"));
  const std::vector<std::string> rows = tmux.CaptureText();
  const int top = RowWith(rows, "┌─────┬──────┐");
  ASSERT_GE(top, 0) << "the table's top edge";
  EXPECT_EQ(rows[static_cast<std::size_t>(top) + 1].find("│ Key │ Does │"), 0u);
  EXPECT_EQ(rows[static_cast<std::size_t>(top) + 2].find("├─────┼──────┤"), 0u);
  EXPECT_EQ(rows[static_cast<std::size_t>(top) + 3].find("│ Q   │ quit │"), 0u);
  EXPECT_EQ(rows[static_cast<std::size_t>(top) + 4].find("└─────┴──────┘"), 0u);

  // The code block and the code span share the code colour, which is not
  // the text's.
  const PaneCells cells = tmux.CaptureCells();
  const int code = RowWith(rows, "make install");
  const int paragraph = RowWith(rows, "A paragraph of the overview");
  ASSERT_GE(code, 0);
  ASSERT_GE(paragraph, 0);
  const PaneCell& codeCell = cells[static_cast<std::size_t>(code)][0];
  const PaneCell& textCell = cells[static_cast<std::size_t>(paragraph)][0];
  const std::size_t span = rows[static_cast<std::size_t>(paragraph)].find("make");
  ASSERT_NE(span, std::string::npos);
  const PaneCell& spanCell = cells[static_cast<std::size_t>(paragraph)][span];
  EXPECT_NE(std::make_pair(codeCell.fg, codeCell.bold), std::make_pair(textCell.fg, textCell.bold));
  EXPECT_EQ(std::make_pair(codeCell.fg, codeCell.bold), std::make_pair(spanCell.fg, spanCell.bold));
  tmux.SendKeys({"Q"});
}

}  // namespace
}  // namespace selfdoc::testing
