// A document's programs run from a real terminal (a tmux pane on a private
// server): the pause line says how a program ended, keys typed while it runs
// do not dismiss that pause, and a viewer ended by a signal while a program
// runs ends the program's whole process group and gives the terminal back
// with the shell's modes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "built_program.h"
#include "support/image_builder.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"
#include "watched_run.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

constexpr const char* kReturn = " - press any key to return to text viewer";

// The processes whose parent is pid.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid ...: the command may hold blanks and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    pid_t ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
      children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return children;
}

// Some process is still in the group.
bool GroupExists(pid_t group) { return ::kill(-group, 0) == 0 || errno != ESRCH; }

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    fs::path viewer;
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc-viewer", viewer));
    viewer_ = viewer;
    testing::WriteBytes(directory_ / "run.sh", testing::WatchedRunScript({.name = "document", .setUp = "ulimit -c 0\n"}));
  }

  // Binds a document of one marker line amid text and starts it in the pane.
  void Start(const std::string& marker) {
    fixtures::FixtureDocument doc;
    doc.title = "Programs";
    doc.AddLine("A program to run:");
    doc.AddLine(marker);
    doc.AddLines(40);
    const fs::path out = directory_ / "doc";
    testing::BindFixture(viewer_, doc, out);
    ASSERT_TRUE(tmux_.Start(80, 25, {"sh", directory_ / "run.sh", directory_.path(), out.string()},
                            {{"PATH", directory_.path() + ":/usr/bin:/bin"}}));
    ASSERT_TRUE(tmux_.WaitUntil([&] { return tmux_.Format("#{alternate_on}") == "1" && ReadPid() > 0; }));
    ASSERT_TRUE(tmux_.WaitForText("A program to run:")) << tmux_.ScreenText();
  }

  pid_t ReadPid() { return testing::NotedPid(directory_.path()); }

  void WriteProgram(const std::string& name, const std::string& text) {
    testing::WriteBytes(directory_ / name, text);
    fs::permissions(directory_ / name, fs::perms::owner_all);
  }

  // The bottom row once it holds text, as the program's screen shows it.
  std::string PauseLine(const std::string& text) {
    std::string line;
    tmux_.WaitUntil([&] {
      const std::vector<std::string> rows = tmux_.CaptureText();
      if (rows.size() != 25 || rows[24].find(text) == std::string::npos) return false;
      line = rows[24];
      return true;
    });
    return line;
  }

  TmuxHarness tmux_;
  fs::path viewer_;
  testing::TempDir directory_;
};

struct EndingCase {
  const char* name;
  const char* marker;
  std::string pause;
};

class ProgramEnding : public ProgramRun, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ProgramEnding, IsToldOnThePauseLine) {
  const EndingCase& c = GetParam();
  WriteProgram("fails", "#!/bin/sh\necho failing\nexit 3\n");
  WriteProgram("killed", "#!/bin/sh\necho dying\nkill -KILL $$\n");
  ASSERT_NO_FATAL_FAILURE(Start(c.marker));
  tmux_.SendKeys({"x"});
  const std::string line = PauseLine(c.pause);
  EXPECT_EQ(line, std::string((80 - c.pause.size()) / 2, ' ') + c.pause) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Format("#{alternate_on}"), "0") << "on the program's screen";
  tmux_.SendKeys({"z"});
  EXPECT_TRUE(tmux_.WaitForText("A program to run:")) << tmux_.ScreenText();
  tmux_.SendKeys({"q"});
  EXPECT_TRUE(tmux_.WaitForText("document ended 0, tty modes same")) << tmux_.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ProgramEnding,
    ::testing::Values(EndingCase{"ExitStatus", "[X:fails]Fails", std::string("Exit status 3") + kReturn},
                      EndingCase{"FailureUnderDashP", "[X-P:fails]Fails", std::string("Exit status 3") + kReturn},
                      EndingCase{"Signal", "[X:killed]Killed",
                                 std::string("Ended by signal 9 (Killed)") + kReturn}),
    [](const ::testing::TestParamInfo<EndingCase>& param) { return std::string(param.param.name); });

TEST_F(ProgramRun, KeysTypedDuringTheRunLeaveThePauseUp) {
  ASSERT_NO_FATAL_FAILURE(Start("[X:sleep 1]Sleep a second"));
  tmux_.SendKeys({"x"});
  ASSERT_TRUE(tmux_.WaitForText("Executing sleep")) << tmux_.ScreenText();
  tmux_.SendLiteral("+++");  // while sleep runs
  const std::string prompt = "Press any key to return to text viewer";
  ASSERT_NE(PauseLine(prompt), "") << tmux_.ScreenText();
  // Typed-ahead keys would end the pause at once: the viewer's screen would
  // come back without a key from here.
  EXPECT_FALSE(tmux_.WaitUntil([&] { return tmux_.Format("#{alternate_on}") == "1"; }, std::chrono::milliseconds(500)))
      << "the pause stays up\n" << tmux_.ScreenText();
  // Down ends the pause; had it reached the viewer, the text would have
  // scrolled. Esc's quit question shows once the viewer has read it.
  tmux_.SendKeys({"Down"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return tmux_.Format("#{alternate_on}") == "1"; })) << tmux_.ScreenText();
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitForText("Quit? (Y/N)")) << tmux_.ScreenText();
  const std::vector<std::string> rows = tmux_.CaptureText();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1], "A program to run:") << "the text did not move\n" << tmux_.ScreenText();
  tmux_.SendKeys({"y"});
  EXPECT_TRUE(tmux_.WaitForText("document ended 0, tty modes same")) << tmux_.ScreenText();
}

// A program that leaves the terminal in modes the viewer does not draw in:
// the viewer's screen comes back as it was, and the shell gets the terminal
// back without them.
TEST_F(ProgramRun, ModesAProgramLeavesAreUndone) {
  // Insert mode, origin mode in a scroll region, the line-drawing set
  // shifted in, no autowrap, and mouse reports of every motion.
  WriteProgram("modes", "#!/bin/sh\nprintf '\\033[4h\\033[5;20r\\033[?6h\\033(0\\033)0\\016\\033[?7l\\033[?1003h'\n"
                        ": > \"$0.ran\"\n");
  ASSERT_NO_FATAL_FAILURE(Start("[X-P:modes]Leave modes on"));
  const std::vector<std::string> before = tmux_.CaptureText();
  const std::string clean = "0 0 1 0";
  const std::string flags = "#{insert_flag} #{origin_flag} #{wrap_flag} #{mouse_any_flag}";
  ASSERT_EQ(tmux_.Format(flags), clean);
  tmux_.SendKeys({"x"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return fs::exists(directory_ / "modes.ran"); })) << "the program ran";
  EXPECT_TRUE(tmux_.WaitUntil([&] { return tmux_.Format("#{alternate_on}") == "1" && tmux_.CaptureText() == before; }))
      << "the viewer's screen as it was\n" << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Format(flags), clean) << "while the viewer draws";
  tmux_.SendKeys({"q"});
  EXPECT_TRUE(tmux_.WaitForText("document ended 0, tty modes same")) << "in letters, not line drawing\n"
                                                                       << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Format(flags), clean) << "on the shell's screen";
}

class ProgramRunSignal : public ProgramRun, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramRunSignal, EndsTheProgramsGroupWithTheViewer) {
  const int signalNumber = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start("[X:sleep 30]Sleep long"));
  const pid_t viewer = ReadPid();
  tmux_.SendKeys({"x"});
  ASSERT_TRUE(tmux_.WaitForText("Executing sleep")) << tmux_.ScreenText();
  std::vector<pid_t> children;
  ASSERT_TRUE(tmux_.WaitUntil([&] {
    children = ChildrenOf(viewer);
    return children.size() == 1;
  })) << "the program runs";
  const pid_t group = children[0];
  // Whatever happens below, nothing of the program outlives the test.
  struct EndGroup {
    pid_t group;
    ~EndGroup() {
      if (GroupExists(group)) ::kill(-group, SIGKILL);
    }
  } endGroup{group};
  EXPECT_EQ(::getpgid(group), group) << "in a process group of its own";
  ASSERT_EQ(::kill(viewer, signalNumber), 0);
  ASSERT_TRUE(tmux_.WaitForText("document ended")) << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.WaitForText("document ended " + std::to_string(128 + signalNumber) + ", tty modes same"))
      << tmux_.ScreenText();
  EXPECT_FALSE(GroupExists(group)) << "no process of the program's group is left";
  EXPECT_EQ(tmux_.Format("#{alternate_on} #{cursor_flag}"), "0 1");
}

INSTANTIATE_TEST_SUITE_P(TermAndHup, ProgramRunSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(param.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });
// A crash of the viewer, or a signal of the rarer kinds, ends the program too.
INSTANTIATE_TEST_SUITE_P(CrashAndRealTime, ProgramRunSignal,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSTKFLT, SIGRTMIN));

}  // namespace
}  // namespace selfdoc
