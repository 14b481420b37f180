// A version-2 document's table of contents in a real terminal (a tmux pane):
// the tree as it opens, Left closing an entry, Right going into it, Enter to
// a subsection, whose caption names its parent on the title line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "built_program.h"
#include "document/document_content.h"
#include "support/temp_dir.h"
#include "support/version2_fixture.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

DocumentContent Manual() {
  DocumentContent content;
  content.title = "Manual";
  const std::vector<std::pair<std::string, int>> headings = {
      {"Usage", 1}, {"Synopsis", 2}, {"Options", 2}, {"Files", 1}, {"Synopsis", 2}, {"Bugs", 1}};
  for (const auto& [text, level] : headings) {
    content.sectionStarts.push_back(static_cast<int>(content.lines.size()) + 1);
    content.menuEntries.push_back({text, level});
    content.lines.Add("The text of " + text);
    content.lines.Add("more text");
  }
  return content;
}

// The row of the pane that holds text, -1 when none does.
int RowOf(const std::vector<std::string>& rows, const std::string& text) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].find(text) != std::string::npos) return static_cast<int>(y);
  }
  return -1;
}

TEST(ContentsE2e, TheTreeOpensClosesAndLeadsToASubsection) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  fs::path viewer;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc-viewer", viewer));
  const testing::TempDir dir;
  const fs::path document = dir / "manual";
  fs::copy_file(viewer, document);
  const std::vector<std::uint8_t> payload = fixtures::Version2Payload(Manual());
  std::ofstream(document, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));

  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {document.string()}, {{"TERM", "xterm-256color"}}));
  ASSERT_TRUE(tmux.WaitForText("open and close")) << tmux.ScreenText();
  std::vector<std::string> rows = tmux.CaptureText();
  // Everything fits: every entry open, the subsections indented.
  EXPECT_EQ(RowOf(rows, "- Usage"), 2) << tmux.ScreenText();
  EXPECT_EQ(RowOf(rows, "    Synopsis"), 3) << tmux.ScreenText();
  EXPECT_EQ(RowOf(rows, "- Files"), 5) << tmux.ScreenText();

  // Left closes Usage: Files moves up under it.
  tmux.SendKeys({"Left"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return RowOf(tmux.CaptureText(), "+ Usage") == 2; })) << tmux.ScreenText();
  EXPECT_EQ(RowOf(tmux.CaptureText(), "- Files"), 3) << tmux.ScreenText();

  // Down to Files, Right into it, Enter: the second Synopsis, named by its parent.
  tmux.SendKeys({"Down", "Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("\u00a7-Files / Synopsis")) << tmux.ScreenText();
  rows = tmux.CaptureText();
  EXPECT_NE(rows[1].find("The text of Synopsis"), std::string::npos) << tmux.ScreenText();
  EXPECT_EQ(RowOf(rows, "The text of Files"), -1) << "the window starts at the subsection\n" << tmux.ScreenText();

  tmux.SendKeys({"Q"});
  ASSERT_TRUE(tmux.WaitForText("[exit 0]")) << tmux.ScreenText();
}

}  // namespace
}  // namespace selfdoc
