// The built guide stopped (SIGTSTP from outside, or Ctrl-Z typed) and let go
// on again in a real terminal (a tmux
// pane on a private server, under a shell with job control): while it is
// stopped the shell has its terminal as it left it (the normal screen, the
// cursor visible, its tty modes), and when it goes on the guide draws its
// whole screen again, title and status rows included.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"
#include "watched_run.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

// Job control (set -m) puts the guide in a process group of its own, which
// can stop; the script then notes the shell's tty modes, waits for a line and
// lets the guide go on in the foreground.
const testing::WatchedRun kRun{.name = "guide",
                               .setUp = "set -m\n",
                               .afterRun = "echo \"guide stopped $?\"\n"
                                           "stty -g > \"$dir/during\"\n"
                                           "read answer\n"
                                           "fg > /dev/null\n"};

struct StopCase {
  const char* name;
  std::function<void(TmuxHarness&, pid_t)> stop;
};

void PrintTo(const StopCase& stop, std::ostream* out) { *out << stop.name; }

class Suspend : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide_));
    testing::WriteBytes(directory_ / "run.sh", testing::WatchedRunScript(kRun));
  }

  std::string Read(const char* name) { return testing::ReadBytes(directory_ / name); }

  TmuxHarness tmux_;
  fs::path guide_;
  testing::TempDir directory_;
};

TEST_P(Suspend, GivesTheShellItsTerminalAndDrawsEverythingAgainAfter) {
  ASSERT_TRUE(tmux_.Start(80, 25, {"sh", directory_ / "run.sh", directory_.path(), guide_.string()},
                          {{"PATH", "/usr/bin:/bin"}, {"SELFDOC_MOUSE", "1"}}));
  ASSERT_TRUE(tmux_.WaitForText("Select with arrow keys")) << tmux_.ScreenText();
  const pid_t guide = testing::NotedPid(directory_.path());
  ASSERT_GT(guide, 0);
  // Into the text, so that the title and status rows are the viewer's own.
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitUntil([&] {
    const std::vector<std::string> rows = tmux_.CaptureText();
    return rows.size() == 25 && rows[24].find("L:") != std::string::npos;
  })) << tmux_.ScreenText();
  const std::vector<std::string> shown = tmux_.CaptureText();

  GetParam().stop(tmux_, guide);
  ASSERT_TRUE(tmux_.WaitForText("guide stopped " + std::to_string(128 + SIGTSTP))) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux_.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux_.Format("#{keypad_flag}"), "0");
  EXPECT_EQ(tmux_.Format("#{mouse_any_flag}"), "0") << "the terminal's own selection while stopped";
  EXPECT_EQ(Read("during"), Read("before")) << "the shell's tty modes while the guide is stopped";

  tmux_.SendKeys({"Enter"});  // the script lets the guide go on
  EXPECT_TRUE(tmux_.WaitUntil([&] { return tmux_.Format("#{alternate_on}") == "1" && tmux_.CaptureText() == shown; }))
      << "the whole screen again:\n" << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Format("#{cursor_flag}"), "0");
  EXPECT_EQ(tmux_.Format("#{mouse_sgr_flag}"), "1");

  tmux_.SendKeys({"Q"});
  ASSERT_TRUE(tmux_.WaitForText("guide ended")) << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.WaitForText("guide ended 0, tty modes same")) << tmux_.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(
    Stops, Suspend,
    ::testing::Values(StopCase{"SIGTSTP", [](TmuxHarness&, pid_t guide) { ASSERT_EQ(::kill(guide, SIGTSTP), 0); }},
                      StopCase{"CtrlZ", [](TmuxHarness& tmux, pid_t) { tmux.SendKeys({"C-z"}); }}),
    [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace selfdoc
