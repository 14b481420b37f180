// The guide built for Windows, run under Wine in a tmux pane: Wine's console
// draws the console's cells in the pane and turns the pane's keys into key
// events with scan codes, so the Windows document reads there as on a
// Windows console. Each screen is compared with the Linux guide's, run in a
// pane of its own with the same keys.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

bool WineInstalled() { return std::system("command -v wine >/dev/null 2>&1") == 0; }

std::vector<std::string> Trimmed(std::vector<std::string> rows) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::string> Rows(TmuxHarness& pane) { return Trimmed(pane.CaptureText()); }

// Polls until the pane shows rows; gives the last capture.
std::vector<std::string> WaitFor(TmuxHarness& pane, const std::vector<std::string>& rows) {
  std::vector<std::string> shown;
  pane.WaitUntil([&] {
    shown = Rows(pane);
    return shown == rows;
  });
  return shown;
}

// Polls until the pane stops changing (two captures alike, a little apart).
std::vector<std::string> Settled(TmuxHarness& pane) {
  std::vector<std::string> last = Rows(pane);
  pane.WaitUntil([&] {
    usleep(150 * 1000);
    std::vector<std::string> now = Rows(pane);
    const bool same = now == last && !now.empty();
    last = std::move(now);
    return same;
  });
  return last;
}

std::string ReadFile(const fs::path& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

bool Shows(TmuxHarness& pane, const std::string& text) {
  for (const std::string& row : Rows(pane)) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

class WindowsGuide : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!WineInstalled()) GTEST_SKIP() << "wine is not installed: the Windows guide is not run (Debian: wine64)";
    const char* build = std::getenv("SELFDOC_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "SELFDOC_BUILD_DIR names the build directory";
    buildDir_ = build;
    windowsGuide_ = buildDir_ / "guide.exe";
    linuxGuide_ = buildDir_ / "guide";
    if (!fs::exists(windowsGuide_)) {
      GTEST_SKIP() << windowsGuide_ << " is not built (the mingw-w64 cross compiler is missing)";
    }
    ASSERT_TRUE(fs::exists(linuxGuide_)) << linuxGuide_ << " is not built";
    // Made for this test run by the wine.MakePrefix fixture.
    const fs::path prefix = buildDir_ / "wine-prefix";
    ASSERT_TRUE(fs::exists(prefix / "system.reg")) << prefix << " is not a Wine prefix";
    wineEnvironment_ = {{"WINEPREFIX", prefix.string()}, {"WINEDEBUG", "-all"}, {"PATH", "/usr/bin:/bin"}};
  }

  // The Windows guide under Wine; command: what cmd runs (the guide by default).
  // Wine's console leaves the terminal's signal keys on and turns the
  // interrupt into the console's Ctrl-C event; Wine runs as a job of its own
  // (set -m), so that the interrupt does not also end the pane's shell.
  void StartWindows(const std::string& command = "guide.exe") {
    ASSERT_TRUE(windows_.Start(80, 25,
                               {"sh", "-c", "set -m; cd \"$0\" && wine cmd /c \"$1\"; exit $?", buildDir_.string(), command},
                               wineEnvironment_));
  }
  void StartLinux() { ASSERT_TRUE(linux_.Start(80, 25, {linuxGuide_.string()}, {{"PATH", "/usr/bin:/bin"}})); }

  // The same keys to both panes; the Windows pane must come to the Linux
  // pane's screen.
  void SendBoth(const std::vector<std::string>& keys) {
    linux_.SendKeys(keys);
    windows_.SendKeys(keys);
  }
  void ExpectSameScreen(const std::string& step) {
    const std::vector<std::string> expected = Settled(linux_);
    EXPECT_EQ(WaitFor(windows_, expected), expected) << "after " << step << "\nLinux:\n"
                                                     << linux_.ScreenText() << "\nWindows:\n"
                                                     << windows_.ScreenText();
  }

  fs::path buildDir_;
  fs::path windowsGuide_;
  fs::path linuxGuide_;
  std::vector<std::pair<std::string, std::string>> wineEnvironment_;
  TmuxHarness linux_;
  TmuxHarness windows_;
};

TEST_F(WindowsGuide, OpensOnItsMenuWithTheLinuxGuidesText) {
  StartLinux();
  StartWindows();
  ASSERT_TRUE(linux_.WaitForText("Keys at a glance")) << linux_.ScreenText();
  ASSERT_TRUE(windows_.WaitForText("Keys at a glance", std::chrono::seconds(30))) << windows_.ScreenText();
  ExpectSameScreen("the start");
}

TEST_F(WindowsGuide, KeysWorkAsInTheLinuxGuide) {
  StartLinux();
  StartWindows();
  ASSERT_TRUE(linux_.WaitForText("Keys at a glance")) << linux_.ScreenText();
  ASSERT_TRUE(windows_.WaitForText("Keys at a glance", std::chrono::seconds(30))) << windows_.ScreenText();
  const struct {
    std::vector<std::string> keys;
    const char* step;
  } steps[] = {
      {{"Down"}, "Down on the menu"},
      {{"Enter"}, "Enter: the section"},
      {{"Down"}, "Down"},
      {{"NPage"}, "PgDn"},
      {{"F1"}, "F1: help"},
      {{"Escape"}, "Esc: out of help"},
      {{"F"}, "F: the find prompt"},
      {{"-l", "bookmark"}, "the text to find"},
      {{"Enter"}, "Enter: global or local"},
      {{"G"}, "G: found"},
      {{"M-c"}, "Alt-C: the next colour scheme"},
      {{"Escape"}, "Esc: the entry menu"},
  };
  for (const auto& step : steps) {
    if (step.keys.size() == 2 && step.keys[0] == "-l") {
      linux_.SendLiteral(step.keys[1]);
      windows_.SendLiteral(step.keys[1]);
    } else {
      SendBoth(step.keys);
    }
    ExpectSameScreen(step.step);
    if (HasFailure()) return;
  }
  SendBoth({"Q"});
  EXPECT_TRUE(windows_.WaitForText("[exit 0]")) << windows_.ScreenText();
  EXPECT_TRUE(linux_.WaitForText("[exit 0]")) << linux_.ScreenText();
}

TEST_F(WindowsGuide, TheConsoleIsGivenBackAsItWas) {
  // A line on the console before the guide, from a Windows program, so that
  // it lies in the console's buffer.
  StartWindows("echo BEFORE THE GUIDE& guide.exe");
  ASSERT_TRUE(windows_.WaitForText("Keys at a glance", std::chrono::seconds(30))) << windows_.ScreenText();
  EXPECT_EQ(windows_.Format("#{cursor_flag}"), "0") << "the viewer hides the cursor on its menu";
  windows_.SendKeys({"Q"});
  ASSERT_TRUE(windows_.WaitForText("[exit 0]")) << windows_.ScreenText();
  const std::vector<std::string> rows = Rows(windows_);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "BEFORE THE GUIDE") << windows_.ScreenText();
  EXPECT_FALSE(Shows(windows_, "Keys at a glance")) << "the guide's screen is gone\n" << windows_.ScreenText();
  EXPECT_FALSE(Shows(windows_, "selfdoc")) << windows_.ScreenText();
  EXPECT_EQ(windows_.Format("#{cursor_flag}"), "1") << "the cursor is shown again";
}

TEST_F(WindowsGuide, CtrlCEndsItAsCtrlBreakDoesOnLinux) {
  StartLinux();
  // The guide alone: the command interpreter would take the Ctrl-C event too.
  ASSERT_TRUE(windows_.Start(80, 25, {"sh", "-c", "set -m; cd \"$0\" && wine guide.exe; exit $?", buildDir_.string()},
                             wineEnvironment_));
  ASSERT_TRUE(linux_.WaitForText("Keys at a glance")) << linux_.ScreenText();
  ASSERT_TRUE(windows_.WaitForText("Keys at a glance", std::chrono::seconds(30))) << windows_.ScreenText();
  SendBoth({"C-c"});
  EXPECT_TRUE(linux_.WaitForText("[exit 255]")) << linux_.ScreenText();
  ASSERT_TRUE(windows_.WaitForText("[exit 255]")) << windows_.ScreenText();
  const std::vector<std::string> rows = Rows(windows_);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "^C") << "the shell's line, once the console is given back\n" << windows_.ScreenText();
  EXPECT_FALSE(Shows(windows_, "Keys at a glance")) << windows_.ScreenText();
}

// A damaged document started in a console of its own (as a double click
// starts it) says why in words for its reader and waits for a key before its
// window closes; started from a shell, it ends at once.
TEST_F(WindowsGuide, ADamagedDocumentInAConsoleOfItsOwnWaitsForAKey) {
  const fs::path damaged = buildDir_ / "wine-damaged-guide.exe";
  std::string bytes = ReadFile(windowsGuide_);
  ASSERT_GT(bytes.size(), 6000u);
  bytes[bytes.size() - 5000] = static_cast<char>(bytes[bytes.size() - 5000] ^ 0x55);
  {
    std::ofstream out(damaged, std::ios::binary);
    out << bytes;
  }
  ASSERT_TRUE(windows_.Start(80, 25, {"sh", "-c", "cd \"$0\" && wine wine-damaged-guide.exe; exit $?", buildDir_.string()},
                             wineEnvironment_));
  ASSERT_TRUE(windows_.WaitForText("Press a key to close this window.", std::chrono::seconds(30))) << windows_.ScreenText();
  EXPECT_TRUE(Shows(windows_, "wine-damaged-guide: this file is damaged (")) << windows_.ScreenText();
  EXPECT_FALSE(Shows(windows_, "selfdoc build")) << windows_.ScreenText();
  usleep(500 * 1000);
  EXPECT_FALSE(Shows(windows_, "[exit")) << "still waiting\n" << windows_.ScreenText();
  windows_.SendKeys({"x"});
  EXPECT_TRUE(windows_.WaitForText("[exit 1]")) << windows_.ScreenText();

  TmuxHarness fromShell;
  ASSERT_TRUE(fromShell.Start(80, 25, {"sh", "-c", "cd \"$0\" && wine cmd /c wine-damaged-guide.exe; exit $?",
                                       buildDir_.string()},
                              wineEnvironment_));
  ASSERT_TRUE(fromShell.WaitForText("[exit 1]", std::chrono::seconds(30))) << fromShell.ScreenText();
  EXPECT_TRUE(Shows(fromShell, "this file is damaged (")) << fromShell.ScreenText();
  EXPECT_FALSE(Shows(fromShell, "Press a key")) << fromShell.ScreenText();
  fs::remove(damaged);
}

TEST_F(WindowsGuide, AProgramRunsInTheConsoleAndTheViewerComesBack) {
  // A document of its own, bound for Windows by the tool as an author does.
  const fs::path dir = buildDir_ / "wine-scratch-program";
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::FILE* manuscript = std::fopen((dir / "run.txt").c_str(), "w");
    ASSERT_NE(manuscript, nullptr);
    std::fputs("@title Run test\n@body\n[X:cmd /c echo HELLO FROM THE PROGRAM]Run a program\nSecond line.\n",
               manuscript);
    std::fclose(manuscript);
  }
  const std::string build = (buildDir_ / "selfdoc").string() + " build " + (dir / "run.txt").string() + " -o " +
                            (dir / "run.exe").string() + " --target windows-x64";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  ASSERT_TRUE(windows_.Start(80, 25, {"sh", "-c", "set -m; cd \"$0\" && wine run.exe; exit $?", dir.string()},
                             wineEnvironment_));
  ASSERT_TRUE(windows_.WaitForText("Second line.", std::chrono::seconds(30))) << windows_.ScreenText();
  windows_.SendKeys({"X"});
  ASSERT_TRUE(windows_.WaitForText("HELLO FROM THE PROGRAM")) << windows_.ScreenText();
  ASSERT_TRUE(windows_.WaitForText("Press any key to return to text viewer")) << windows_.ScreenText();
  EXPECT_FALSE(Shows(windows_, "Second line.")) << "the program has the console\n" << windows_.ScreenText();
  windows_.SendKeys({"a"});
  ASSERT_TRUE(windows_.WaitForText("Second line.")) << windows_.ScreenText();
  EXPECT_FALSE(Shows(windows_, "HELLO FROM THE PROGRAM")) << windows_.ScreenText();
  windows_.SendKeys({"Q"});
  EXPECT_TRUE(windows_.WaitForText("[exit 0]")) << windows_.ScreenText();
  fs::remove_all(dir);
}

// The Win32 checks again, this time in a console of their own (Wine's, in the
// pane): what only a console shows is checked too (a printer command started
// by the viewer cannot read the console's input).
TEST_F(WindowsGuide, TheWin32ChecksPassInAConsole) {
  const fs::path check = buildDir_ / "cross/windows-x64/src/win32_backend_check.exe";
  if (!fs::exists(check)) GTEST_SKIP() << check << " is not built";
  const fs::path dir = buildDir_ / "wine-scratch-console";
  fs::remove_all(dir);
  std::string windowsDir = "Z:" + dir.string();
  for (char& c : windowsDir) c = c == '/' ? '\\' : c;
  ASSERT_TRUE(windows_.Start(100, 25,
                             {"sh", "-c", "set -m; wine \"$0\" \"$1\"; exit $?", check.string(), windowsDir},
                             wineEnvironment_));
  ASSERT_TRUE(windows_.WaitForText(" passed, ", std::chrono::seconds(60))) << windows_.ScreenText();
  EXPECT_TRUE(Shows(windows_, " passed, 0 failed")) << windows_.ScreenText();
  EXPECT_FALSE(Shows(windows_, "FAILED")) << windows_.ScreenText();
  fs::remove_all(dir);
}

TEST_F(WindowsGuide, IntoAFileItWritesTheLinuxGuidesTextWithCrLf) {
  const fs::path dir = buildDir_ / "wine-scratch-text";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string wine = "cd '" + buildDir_.string() + "' && WINEPREFIX='" + wineEnvironment_[0].second +
                           "' WINEDEBUG=-all wine guide.exe > '" + (dir / "windows.txt").string() + "' 2>&1 < /dev/null";
  ASSERT_EQ(std::system(wine.c_str()), 0) << wine;
  const std::string linux = "'" + linuxGuide_.string() + "' > '" + (dir / "linux.txt").string() + "' < /dev/null";
  ASSERT_EQ(std::system(linux.c_str()), 0) << linux;
  const std::string windowsText = ReadFile(dir / "windows.txt");
  const std::string linuxText = ReadFile(dir / "linux.txt");
  ASSERT_FALSE(linuxText.empty());
  std::string crlf;
  for (const char c : linuxText) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  EXPECT_EQ(windowsText.size(), crlf.size());
  EXPECT_TRUE(windowsText == crlf) << "the same text, each line ending in CR LF";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace selfdoc
