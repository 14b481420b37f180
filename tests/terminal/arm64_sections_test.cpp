// A document of nested sections built for arm64 Linux, run under qemu-user
// beside the same document built for this machine: its table of contents
// (the entry menu), its sections and its last screen look the same, in every
// payload version the tool writes.

#include <gtest/gtest.h>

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

class Arm64Sections : public ::testing::TestWithParam<selfdoc::testing::CrossTargetFormat> {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    const char* build = std::getenv("SELFDOC_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "SELFDOC_BUILD_DIR names the build directory";
    if (!fs::exists(fs::path(build) / "viewers/linux-arm64/selfdoc-viewer")) {
      GTEST_SKIP() << "no arm64 viewer was built (aarch64-linux-gnu-g++ missing)";
    }
    std::string ignored;
    if (!selfdoc::testing::RunCommand("qemu-aarch64 --version", ignored)) {
      GTEST_SKIP() << "qemu-aarch64 is not installed (Debian: qemu-user)";
    }
    const fs::path manuscript = selfdoc::testing::WriteNestedSectionsManuscript(dir_.path());
    ASSERT_NO_FATAL_FAILURE(selfdoc::testing::BuildForTarget(manuscript, "linux-x86_64", GetParam(), x86_));
    ASSERT_NO_FATAL_FAILURE(selfdoc::testing::BuildForTarget(manuscript, "linux-arm64", GetParam(), arm64_));
  }

  TempDir dir_;
  fs::path x86_ = fs::path(dir_.path()) / "harbour-x86_64";
  fs::path arm64_ = fs::path(dir_.path()) / "harbour-arm64";
};

TEST_P(Arm64Sections, ShowTheTableOfContentsAndTheTextAsOnThisMachine) {
  TmuxHarness x86;
  TmuxHarness arm64;
  ASSERT_TRUE(x86.Start(80, 25, {x86_.string()}));
  ASSERT_TRUE(arm64.Start(80, 25, {"qemu-aarch64", arm64_.string()}));
  ASSERT_TRUE(x86.WaitForText("Harbour field guide")) << x86.ScreenText();
  ASSERT_TRUE(arm64.WaitForText("Harbour field guide", std::chrono::seconds(30))) << arm64.ScreenText();
  selfdoc::testing::ExpectSameWalk(x86, arm64, GetParam(), std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(Formats, Arm64Sections, ::testing::ValuesIn(selfdoc::testing::CrossTargetFormats()),
                         selfdoc::testing::CrossTargetFormatName);

}  // namespace
}  // namespace selfdoc
