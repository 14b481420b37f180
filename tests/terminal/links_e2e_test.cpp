// Links in a real terminal: a Markdown README built as a version-2 document
// with a link to one of its sections and one to an outside address. Tab
// selects, Enter follows to the section, Backspace comes back; Enter on the
// address shows it on the status row and runs nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;

// The link on the first page, the section it leads to well below it.
std::string Readme() {
  std::string text = "# Overview\n\nSee [the install part](#install) and [the site](https://example.org/docs).\n\n";
  for (int i = 0; i < 40; ++i) text += "Filler paragraph " + std::to_string(i) + ".\n\n";
  text += "## Install\n\nRun make install here.\n\n";
  for (int i = 0; i < 30; ++i) text += "More filler " + std::to_string(i) + ".\n\n";
  return text;
}

class LinksEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    fs::path selfdoc;
    ASSERT_NO_FATAL_FAILURE(FindBuiltProgram("selfdoc", selfdoc));
    WriteBytes(dir_ / "README.md", Readme());
    program_ = dir_ / "readme";
    const std::string command =
        "'" + selfdoc.string() + "' build '" + (dir_ / "README.md") + "' --format 2 -o '" + program_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  TempDir dir_;
  std::string program_;
};

TEST_F(LinksEndToEnd, TabEnterFollowsALinkAndBackspaceComesBack) {
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {program_}, {{"PATH", "/usr/bin:/bin"}}));
  ASSERT_TRUE(tmux.WaitForText("Install"));
  tmux.SendKeys({"C"});  // the menu closed: the text from its first line
  ASSERT_TRUE(tmux.WaitForText("See the install part"));
  EXPECT_FALSE(tmux.ScreenText().find("Run make install here") != std::string::npos);

  tmux.SendKeys({"Tab", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Run make install here")) << tmux.ScreenText();
  EXPECT_EQ(tmux.ScreenText().find("See the install part"), std::string::npos);

  tmux.SendKeys({"BSpace"});
  ASSERT_TRUE(tmux.WaitForText("See the install part")) << tmux.ScreenText();
  EXPECT_EQ(tmux.ScreenText().find("Run make install here"), std::string::npos);

  // The link followed is selected again; the next leads outside: its
  // address on the status row.
  tmux.SendKeys({"Tab", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Address: <https://example.org/docs>")) << tmux.ScreenText();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.ScreenText().find("Address:") == std::string::npos; }));
  EXPECT_NE(tmux.ScreenText().find("See the install part"), std::string::npos);
  tmux.SendKeys({"Q"});
}

}  // namespace
}  // namespace selfdoc::testing
