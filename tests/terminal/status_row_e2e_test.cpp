// The status row in a real terminal (tmux): the printing notice while a slow
// spooler takes its job, the printer error box when the spooler fails, and an
// open prompt that outlives a resize with the text typed so far.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "built_program.h"
#include "support/image_builder.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

class StatusRowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    fs::path viewer;
    ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("selfdoc-viewer", viewer));
    // 400 lines that may be printed and sent to files, no menu.
    fixtures::FixtureDocument doc;
    doc.title = "Status row";
    doc.outputPermission = 2;
    doc.AddLines(400);
    program_ = directory_ / "status-row-doc";
    testing::BindFixture(viewer, doc, program_);
  }

  // The document in a pane of 80 x 25 with SELFDOC_PRINTER set to printer.
  bool Start(const std::string& printer, const std::string& terminalType = "tmux-256color") {
    const char* path = std::getenv("PATH");
    return tmux_.Start(80, 25, {program_.string()},
                       {{"PATH", path != nullptr ? path : "/usr/bin:/bin"},
                        {"SELFDOC_PRINTER", printer},
                        {"TERM", terminalType}}) &&
           tmux_.WaitForText("Line 23");
  }

  // P: the dot-matrix family, the whole manuscript, 66 lines a page, no
  // pause, the box characters as they are.
  void PrintAll() {
    tmux_.SendKeys({"P", "Enter", "W"});
    ASSERT_TRUE(tmux_.WaitForText("Printing page length:")) << tmux_.ScreenText();
    tmux_.SendKeys({"Enter", "N", "N"});
  }

  std::string LastRow() {
    const std::vector<std::string> rows = tmux_.CaptureText();
    return rows.empty() ? std::string() : rows.back();
  }

  selfdoc::testing::TempDir directory_;
  fs::path program_;
  TmuxHarness tmux_;
};

TEST_F(StatusRowEndToEnd, ThePrintingNoticeStandsWhileASlowSpoolerTakesTheJob) {
  const std::string job = directory_ / "job";
  ASSERT_TRUE(Start("|sleep 2; cat > '" + job + "'")) << tmux_.ScreenText();
  PrintAll();
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastRow().starts_with("  PRINTING (press Esc to cancel)"); }))
      << tmux_.ScreenText();
  EXPECT_FALSE(fs::exists(job) && fs::file_size(job) > 0) << "the notice shows while the job is still on its way";
  // Then the job arrives whole and the status line comes back.
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastRow().find("<Q>uit") != std::string::npos; })) << tmux_.ScreenText();
  ASSERT_TRUE(fs::exists(job));
  EXPECT_NE(selfdoc::testing::ReadBytes(job).find("Line 400"), std::string::npos);
  tmux_.SendKeys({"Q"});
  EXPECT_TRUE(tmux_.WaitForText("[exit 0]"));
}

TEST_F(StatusRowEndToEnd, ASpoolerThatFailsShowsThePrinterErrorBox) {
  ASSERT_TRUE(Start("|false")) << tmux_.ScreenText();
  PrintAll();
  ASSERT_TRUE(tmux_.WaitForText("Printer error, exit status 1.  Press any key.")) << tmux_.ScreenText();
  EXPECT_TRUE(LastRow().starts_with("  Printer error, exit status 1.  Press any key.")) << tmux_.ScreenText();
  tmux_.SendKeys({"Space"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastRow().find("<Q>uit") != std::string::npos; })) << tmux_.ScreenText();
  tmux_.SendKeys({"Q"});
  EXPECT_TRUE(tmux_.WaitForText("[exit 0]"));
}

TEST_F(StatusRowEndToEnd, AResizeKeepsTheFindPromptWithItsText) {
  ASSERT_TRUE(Start("|cat >/dev/null")) << tmux_.ScreenText();
  tmux_.SendKeys({"F"});
  ASSERT_TRUE(tmux_.WaitForText(" Text to find:")) << tmux_.ScreenText();
  tmux_.SendLiteral("zeb");
  ASSERT_TRUE(tmux_.WaitForText(" Text to find: zeb")) << tmux_.ScreenText();
  tmux_.Resize(80, 30);
  ASSERT_TRUE(tmux_.WaitUntil([&] {
    const std::vector<std::string> rows = tmux_.CaptureText();
    return rows.size() == 30 && rows[29].starts_with(" Text to find: zeb") && rows[28] == "Line 28";
  })) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Format("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 18 29") << "the cursor behind the text";
  // Typing goes on where it was.
  tmux_.SendLiteral("ra");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("<G>lobal or <L>ocal search?")) << tmux_.ScreenText();
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastRow().find("<Q>uit") != std::string::npos; })) << tmux_.ScreenText();
  tmux_.SendKeys({"F"});
  ASSERT_TRUE(tmux_.WaitForText(" Text to find: zebra")) << "the text as typed is kept\n" << tmux_.ScreenText();
  // Esc alone (followed at once by Q it would read as Alt-Q).
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastRow().find("<Q>uit") != std::string::npos; })) << tmux_.ScreenText();
  tmux_.SendKeys({"Q"});
  EXPECT_TRUE(tmux_.WaitForText("[exit 0]"));
}

// vt100's entry names ^H as Backspace; the key sends DEL all the same.
TEST_F(StatusRowEndToEnd, BackspaceAsDelEditsThePromptUnderVt100) {
  ASSERT_TRUE(Start("|cat >/dev/null", "vt100")) << tmux_.ScreenText();
  tmux_.SendKeys({"F"});
  ASSERT_TRUE(tmux_.WaitForText(" Text to find:")) << tmux_.ScreenText();
  tmux_.SendLiteral("zebx");
  ASSERT_TRUE(tmux_.WaitForText(" Text to find: zebx")) << tmux_.ScreenText();
  tmux_.SendKeys({"BSpace"});
  ASSERT_TRUE(tmux_.WaitUntil([&] {
    return LastRow().starts_with(" Text to find: zeb") && LastRow().find("zebx") == std::string::npos;
  })) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Format("#{cursor_x}"), "18");
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return LastRow().find("<Q>uit") != std::string::npos; })) << tmux_.ScreenText();
  tmux_.SendKeys({"Q"});
  EXPECT_TRUE(tmux_.WaitForText("[exit 0]"));
}

}  // namespace
}  // namespace selfdoc
