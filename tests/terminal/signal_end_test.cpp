// The built guide ended by a signal (SIGTERM, SIGHUP, SIGINT, and SIGQUIT,
// SIGUSR1 and SIGPIPE of the ones whose default action ends a program) while
// it redraws the screen, in a real terminal (a tmux pane on a private server): whatever the
// moment the signal lands, the pane comes back as the shell left it (the
// normal screen, the cursor visible, the shell's tty modes) and the process
// dies by that signal.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"
#include "watched_run.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

// A core file is not wanted (SIGQUIT would leave one); the shell's own line
// before the guide shows that the shell's screen came back.
const testing::WatchedRun kRun{.name = "guide",
                               .setUp = "ulimit -c 0\n"
                                        "echo 'the shell before the guide'\n"};

class SignalEnd : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide_));
    testing::WriteBytes(directory_ / "run.sh", testing::WatchedRunScript(kRun));
  }

  // The guide's pid, once it has drawn its first screen.
  pid_t WaitForGuide() {
    pid_t pid = 0;
    tmux_.WaitUntil([&] {
      if (tmux_.Format("#{alternate_on}") != "1") return false;
      const std::vector<std::string> rows = tmux_.CaptureText();
      if (rows.size() < 25 || rows[24].empty()) return false;  // the status line is drawn
      pid = testing::NotedPid(directory_.path());
      return pid > 0;
    });
    return pid;
  }

  // The colours of the top row, which every colour scheme change redraws.
  std::vector<std::pair<int, int>> TopRowColours() {
    std::vector<std::pair<int, int>> colours;
    const testing::PaneCells cells = tmux_.CaptureCells();
    if (!cells.empty()) {
      for (const testing::PaneCell& cell : cells.front()) colours.emplace_back(cell.fg, cell.bg);
    }
    return colours;
  }

  TmuxHarness tmux_;
  fs::path guide_;
  testing::TempDir directory_;
};

TEST_P(SignalEnd, InTheMiddleOfARedrawGivesThePaneBackAndDiesByTheSignal) {
  const int signalNumber = GetParam();
  ASSERT_TRUE(tmux_.Start(80, 25, {"sh", directory_ / "run.sh", directory_.path(), guide_.string()},
                          {{"PATH", "/usr/bin:/bin"}}));
  const pid_t guide = WaitForGuide();
  ASSERT_GT(guide, 0) << tmux_.ScreenText();

  // The guide opens on its entry menu, where Alt-C means nothing: C leaves it
  // for the text.
  tmux_.SendKeys({"c"});
  ASSERT_TRUE(tmux_.WaitUntil([&] {
    const std::vector<std::string> rows = tmux_.CaptureText();
    return rows.size() == 25 && rows[24].find("L:") != std::string::npos;
  })) << tmux_.ScreenText();

  // Alt-C changes the colour scheme, which redraws every cell: a burst of
  // them keeps the viewer writing to the terminal. Once the first has changed
  // the screen, the viewer is working through the rest.
  const auto before = TopRowColours();
  tmux_.SendKeys(std::vector<std::string>(200, "M-c"));
  ASSERT_TRUE(tmux_.WaitUntil([&] { return TopRowColours() != before; })) << "the redraws have begun";
  ASSERT_EQ(::kill(guide, signalNumber), 0);

  ASSERT_TRUE(tmux_.WaitForText("guide ended")) << tmux_.ScreenText();
  const std::vector<std::string> rows = tmux_.CaptureText();
  const testing::PaneCells cells = tmux_.CaptureCells();
  std::size_t ended = rows.size();
  bool shellTextShown = false;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].rfind("guide ended", 0) == 0) ended = y;
    if (rows[y] == "the shell before the guide") shellTextShown = true;
  }
  ASSERT_LT(ended, rows.size()) << tmux_.ScreenText();
  EXPECT_EQ(rows[ended], "guide ended " + std::to_string(128 + signalNumber) + ", tty modes same") << tmux_.ScreenText();
  EXPECT_TRUE(shellTextShown) << "the shell's own screen is back\n" << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux_.Format("#{cursor_flag}"), "1");
  // The shell writes in the terminal's own colours again.
  ASSERT_LT(ended, cells.size());
  for (const testing::PaneCell& cell : cells[ended]) {
    EXPECT_EQ(cell.fg, -1);
    EXPECT_EQ(cell.bg, -1);
    EXPECT_FALSE(cell.reverse || cell.bold || cell.blink);
  }
}

std::string SignalName(const ::testing::TestParamInfo<int>& param) {
  switch (param.param) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGUSR1: return "SIGUSR1";
    case SIGPIPE: return "SIGPIPE";
    default: return "signal" + std::to_string(param.param);
  }
}

INSTANTIATE_TEST_SUITE_P(TermHupInt, SignalEnd, ::testing::Values(SIGTERM, SIGHUP, SIGINT), SignalName);
INSTANTIATE_TEST_SUITE_P(OtherEndingSignals, SignalEnd, ::testing::Values(SIGQUIT, SIGUSR1, SIGPIPE), SignalName);
// The crashes and the rarer signals whose default action ends a program.
INSTANTIATE_TEST_SUITE_P(CrashAndRealTimeSignals, SignalEnd,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGTRAP, SIGSTKFLT, SIGRTMIN, SIGRTMAX));

}  // namespace
}  // namespace selfdoc
