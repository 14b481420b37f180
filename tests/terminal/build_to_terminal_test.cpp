// `selfdoc build -o -` with standard output on a real terminal (a tmux pane on
// a private server): a program is no text for a terminal, so the tool refuses,
// writes nothing there and makes no file named "-".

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

// The build in the folder of the manuscript, then the tool's exit code.
constexpr const char* kScript =
    "cd \"$1\" && \"$2\" build book.txt -o -\necho \"[build $?]\"\nexec sleep 100000\n";

TEST(BuildToTerminal, DashOnATerminalIsRefusedAndWritesNothing) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  fs::path tool;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc", tool));
  const testing::TempDir dir;
  testing::WriteBytes(dir / "run.sh", kScript);
  testing::WriteBytes(dir / "book.txt", "@title T\n@output file\n@body\nHello, reader.\n");
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {"sh", dir / "run.sh", dir.path(), tool.string()}, {{"TERM", "xterm-256color"}}));
  ASSERT_TRUE(tmux.WaitForText("[build ")) << tmux.ScreenText();
  const std::string screen = tmux.ScreenText();
  EXPECT_NE(screen.find("[build 1]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("standard output is a terminal"), std::string::npos) << screen;
  // Nothing of the program reached the pane: the message and the code alone.
  EXPECT_EQ(screen.find("ELF"), std::string::npos) << screen;
  EXPECT_FALSE(fs::exists(dir / "-"));
}

}  // namespace
}  // namespace selfdoc
