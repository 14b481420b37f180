// A document of nested sections built for Windows, run under Wine beside the
// same document built for Linux: its table of contents (the entry menu), its
// sections and its last screen look the same, in every payload version the
// tool writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cross_target_document.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TempDir;
using selfdoc::testing::TmuxHarness;

class WindowsSections : public ::testing::TestWithParam<selfdoc::testing::CrossTargetFormat> {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    if (std::system("command -v wine >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "wine is not installed: the Windows document is not run (Debian: wine64)";
    }
    const char* build = std::getenv("SELFDOC_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "SELFDOC_BUILD_DIR names the build directory";
    if (!fs::exists(fs::path(build) / "viewers/windows-x64/selfdoc-viewer.exe")) {
      GTEST_SKIP() << "no Windows viewer was built (the mingw-w64 cross compiler is missing)";
    }
    // Made for this test run by the wine.MakePrefix fixture.
    const fs::path prefix = fs::path(build) / "wine-prefix";
    ASSERT_TRUE(fs::exists(prefix / "system.reg")) << prefix << " is not a Wine prefix";
    wineEnvironment_ = {{"WINEPREFIX", prefix.string()}, {"WINEDEBUG", "-all"}, {"PATH", "/usr/bin:/bin"}};
    const fs::path manuscript = selfdoc::testing::WriteNestedSectionsManuscript(dir_.path());
    ASSERT_NO_FATAL_FAILURE(selfdoc::testing::BuildForTarget(manuscript, "linux-x86_64", GetParam(), linux_));
    ASSERT_NO_FATAL_FAILURE(selfdoc::testing::BuildForTarget(manuscript, "windows-x64", GetParam(), windows_));
  }

  TempDir dir_;
  fs::path linux_ = fs::path(dir_.path()) / "harbour";
  fs::path windows_ = fs::path(dir_.path()) / "harbour.exe";
  std::vector<std::pair<std::string, std::string>> wineEnvironment_;
};

TEST_P(WindowsSections, ShowTheTableOfContentsAndTheTextAsOnLinux) {
  TmuxHarness linux;
  TmuxHarness windows;
  ASSERT_TRUE(linux.Start(80, 25, {linux_.string()}, {{"PATH", "/usr/bin:/bin"}}));
  // Wine runs as a job of its own (set -m), as in the guide's tests.
  ASSERT_TRUE(windows.Start(80, 25,
                            {"sh", "-c", "set -m; cd \"$0\" && wine cmd /c harbour.exe; exit $?", dir_.path()},
                            wineEnvironment_));
  ASSERT_TRUE(linux.WaitForText("Harbour field guide")) << linux.ScreenText();
  ASSERT_TRUE(windows.WaitForText("Harbour field guide", std::chrono::seconds(30))) << windows.ScreenText();
  // Wine's console reads Home and End as xterm sends them, not as tmux
  // does (ESC [ 1 ~ and ESC [ 4 ~, which it drops).
  selfdoc::testing::ExpectSameWalk(linux, windows, GetParam(), std::chrono::seconds(15),
                                   {{"Home", "\x1b[H"}, {"End", "\x1b[F"}});
}

INSTANTIATE_TEST_SUITE_P(Formats, WindowsSections, ::testing::ValuesIn(selfdoc::testing::CrossTargetFormats()),
                         selfdoc::testing::CrossTargetFormatName);

}  // namespace
}  // namespace selfdoc
