// The bookmark kept between two runs of the built guide in a tmux pane, its
// file in a scratch state directory: S in one run, Ctrl-S in the next. A
// damaged file is passed over without a word on the screen.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "built_program.h"
#include "document/payload.h"
#include "platform/host/posix_random_access_file.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

class KeptBookmarkEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide_));
    state_ = fs::temp_directory_path() / ("selfdoc-kept-bookmark-" + std::to_string(getpid()));
    fs::create_directories(state_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(state_, ignored);
  }

  // One run: into the text, then keys; gives the status row after them.
  std::string RunWith(const std::vector<std::string>& keys, const std::string& waitFor) {
    TmuxHarness tmux;
    EXPECT_TRUE(tmux.Start(80, 25, {guide_.string()}, {{"XDG_STATE_HOME", state_.string()}, {"SELFDOC_STATE", ""}}));
    EXPECT_TRUE(tmux.WaitForText("Select with arrow keys")) << tmux.ScreenText();
    tmux.SendKeys({"Enter"});
    EXPECT_TRUE(tmux.WaitForText("L:")) << tmux.ScreenText();
    tmux.SendKeys(keys);
    EXPECT_TRUE(tmux.WaitForText(waitFor)) << tmux.ScreenText();
    const std::vector<std::string> rows = tmux.CaptureText();
    tmux.SendKeys({"Q"});
    EXPECT_TRUE(tmux.WaitForText("[exit 0]")) << tmux.ScreenText();
    return rows.size() == 25 ? rows[24] : std::string();
  }

  fs::path guide_;
  fs::path state_;
};

TEST_F(KeptBookmarkEndToEnd, SInOneRunCtrlSInTheNext) {
  const std::string marked = RunWith({"PgDn", "PgDn", "S"}, "L:   67");
  const fs::path file = state_ / "selfdoc" / "bookmarks";
  ASSERT_TRUE(fs::exists(file));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Kept under the guide's own checksum.
  const LoadResult guide = LoadPayloadFromFile(guide_.string(), OpenRandomAccessFile);
  ASSERT_TRUE(guide.document) << guide.error;
  char key[16];
  std::snprintf(key, sizeof key, "%08x ", static_cast<unsigned>(guide.document->payloadChecksum()));
  std::ostringstream kept;
  kept << std::ifstream(file).rdbuf();
  EXPECT_EQ(kept.str().find(std::string("\n") + key), std::string("selfdoc bookmarks 1").size()) << kept.str();

  const std::string returned = RunWith({"C-s"}, "L:   67");
  EXPECT_EQ(returned, marked);
}

TEST_F(KeptBookmarkEndToEnd, ADamagedFileIsPassedOverInSilence) {
  fs::create_directories(state_ / "selfdoc");
  std::ofstream(state_ / "selfdoc" / "bookmarks") << "selfdoc bookmarks 1\nnot a bookmark\n";
  // Ctrl-S with nothing kept does nothing: the first screen stays.
  const std::string status = RunWith({"C-s", "PgDn"}, "L:   45");
  EXPECT_EQ(status.find("L:   45"), 1u) << status;
}

}  // namespace
}  // namespace selfdoc
