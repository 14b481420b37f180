// `selfdoc view -` with the manuscript on a pipe, in a real terminal (a tmux
// pane on a private server): the document shows, takes its keys from the
// terminal, and Q ends it with the viewer's code.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

// The manuscript through a pipe, and the tool's exit code after it.
constexpr const char* kScript = "cat \"$1/notes.md\" | \"$2\" view --markdown -\necho \"[view $?]\"\nexec sleep 100000\n";

TEST(ViewFromPipe, ShowsTheDocumentAndReadsKeysFromTheTerminal) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  fs::path tool;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc", tool));
  const testing::TempDir dir;
  testing::WriteBytes(dir / "run.sh", kScript);
  testing::WriteBytes(dir / "notes.md", "# Piped notes\n\n## First\n\nThe text that came through a pipe.\n");
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {"sh", dir / "run.sh", dir.path(), tool.string()}, {{"TERM", "xterm-256color"}}));
  ASSERT_TRUE(tmux.WaitForText("The text that came through a pipe.")) << tmux.ScreenText();
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("[view ")) << tmux.ScreenText();
  EXPECT_NE(tmux.ScreenText().find("[view 0]"), std::string::npos) << tmux.ScreenText();
}

}  // namespace
}  // namespace selfdoc
