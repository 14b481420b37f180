// What the viewer leaves until it is needed: the printer is opened (and a
// missing printer file made) only when the reader prints, and dropped again
// when nothing is printed; a document without menu entries looks for HELP.DOC
// only when H asks for it, and shows the help built in where there is none.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TempDir;
using selfdoc::testing::TmuxHarness;
using selfdoc::testing::WriteBytes;

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    fs::path tool;
    ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("selfdoc", tool));
    WriteBytes(dir_ / "book.txt", "@title Lazy\n@output print\n@body\nHello, reader.\n");
    const std::string build = tool.string() + " build " + (dir_ / "book.txt") + " -o " + (dir_ / "book");
    ASSERT_EQ(std::system(build.c_str()), 0);
  }

  // The document in a pane, the printer a file in the scratch directory.
  void Start() {
    ASSERT_TRUE(tmux_.Start(80, 25, {dir_ / "book"}, {{"PATH", "/usr/bin:/bin"}, {"SELFDOC_PRINTER", printer()}}));
    ASSERT_TRUE(tmux_.WaitForText("Hello, reader.")) << tmux_.ScreenText();
  }
  std::string printer() const { return dir_ / "printer.out"; }

  TempDir dir_;
  TmuxHarness tmux_;
};

TEST_F(StartUp, ThePrinterFileIsMadeOnlyWhenTheReaderPrints) {
  ASSERT_NO_FATAL_FAILURE(Start());
  tmux_.SendKeys({"Q"});
  ASSERT_TRUE(tmux_.WaitForText("[exit 0]")) << tmux_.ScreenText();
  EXPECT_FALSE(fs::exists(printer())) << "a run that never printed made the printer file";

  TmuxHarness again;
  ASSERT_TRUE(again.Start(80, 25, {dir_ / "book"}, {{"PATH", "/usr/bin:/bin"}, {"SELFDOC_PRINTER", printer()}}));
  ASSERT_TRUE(again.WaitForText("Hello, reader.")) << again.ScreenText();
  again.SendKeys({"P"});
  ASSERT_TRUE(again.WaitForText("<H>ewlett Packard")) << again.ScreenText();
  EXPECT_TRUE(fs::exists(printer()));
  again.SendKeys({"Escape"});
  // Apart, so that Esc and Q do not arrive as Alt-Q.
  ASSERT_TRUE(again.WaitUntil([&again] { return again.ScreenText().find("<H>ewlett Packard") == std::string::npos; }));
  again.SendKeys({"Q"});
  EXPECT_TRUE(again.WaitForText("[exit 0]")) << again.ScreenText();
  EXPECT_FALSE(fs::exists(printer())) << "P then Esc left the printer file it made";
}

TEST_F(StartUp, HelpIsLookedForWhenHAsksForIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Beside the program, where the search ends: put there after the start.
  WriteBytes(dir_ / "HELP.DOC", "Help made after the start\r\n");
  tmux_.SendKeys({"H"});
  EXPECT_TRUE(tmux_.WaitForText("Help made after the start")) << tmux_.ScreenText();
  tmux_.SendKeys({"x", "Q"});
  EXPECT_TRUE(tmux_.WaitForText("[exit 0]")) << tmux_.ScreenText();
}

// Away from the build tree, with no HELP.DOC anywhere it looks: the help
// built into the viewer.
TEST_F(StartUp, WithoutAHelpFileHShowsTheHelpBuiltIn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  tmux_.SendKeys({"H"});
  EXPECT_TRUE(tmux_.WaitForText("Sections:     + the next section")) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.ScreenText().find("Cannot find HELP.DOC"), std::string::npos);
  tmux_.SendKeys({"x", "Q"});
  EXPECT_TRUE(tmux_.WaitForText("[exit 0]")) << tmux_.ScreenText();
}

}  // namespace
}  // namespace selfdoc
