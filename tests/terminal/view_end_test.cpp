// `selfdoc view` killed with SIGKILL while the document shows, in a real
// terminal (a tmux pane on a private server): no file is left in its
// temporary directory, and the document ends too, giving the pane back.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

// The tool's pid, then the tool in its place.
constexpr const char* kScript = "echo $$ > \"$1/pid\"\nexec \"$2\" view \"$1/book.txt\"\n";

// The one child of pid, 0 while it has none.
pid_t ChildOf(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  children >> child;
  return child;
}

// pid has ended (gone, or a zombie waiting to be reaped).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

TEST(ViewEnd, KilledToolLeavesNoFileAndNoDocument) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  fs::path tool;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc", tool));
  const testing::TempDir dir;
  const std::string temporary = dir / "tmp";
  fs::create_directory(temporary);
  testing::WriteBytes(dir / "run.sh", kScript);
  testing::WriteBytes(dir / "book.txt", "@title Killed view\n@body\nThe text of the killed view.\n");
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {"sh", dir / "run.sh", dir.path(), tool.string()},
                         {{"TMPDIR", temporary}, {"TERM", "xterm-256color"}}));
  ASSERT_TRUE(tmux.WaitForText("The text of the killed view.")) << tmux.ScreenText();
  pid_t toolPid = 0;
  std::ifstream(dir / "pid") >> toolPid;
  ASSERT_GT(toolPid, 0);
  const pid_t document = ChildOf(toolPid);
  ASSERT_GT(document, 0) << "the document runs as the tool's child";

  ASSERT_EQ(kill(toolPid, SIGKILL), 0);
  EXPECT_TRUE(tmux.WaitUntil([&] { return Ended(document); })) << "the document outlived the tool";
  EXPECT_TRUE(tmux.WaitUntil([&] { return tmux.Format("#{alternate_on}") == "0"; })) << tmux.ScreenText();
  EXPECT_TRUE(fs::is_empty(temporary)) << fs::directory_iterator(temporary)->path();
}

}  // namespace
}  // namespace selfdoc
