// `selfdoc view --watch` in a real terminal (a tmux pane on a private
// server): a save of the manuscript, or of a file it includes, shows the new
// document at the line the reader was reading (cut to the new length); the
// reader's bookmark goes over to it; a refused build keeps the last good
// document and tells its refusal on the status row; and the end leaves
// nothing in the temporary directory.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

// A manuscript of the included chapter's line and lines lines that say which
// version they are.
std::string Book(const std::string& version, int lines = 100) {
  std::string text = "@title Watched\n@body\n@include chapter.txt\n";
  for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + " of the " + version + " version\n";
  return text;
}

// Saves as an editor that writes a new file and renames it into place.
void Save(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".new");
  testing::WriteBytes(temporary, text);
  fs::rename(temporary, path);
}

// The built tool and a folder for the manuscript, with the TMPDIR the viewer
// is given inside it.
class ViewWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc", tool));
    fs::create_directory(temporary);
  }

  fs::path tool;
  const testing::TempDir dir;
  const std::string temporary = dir / "tmp";
};

TEST_F(ViewWatch, ASaveShowsTheNewDocumentAtTheSameLineAndTheBookmarkGoesOver) {
  testing::WriteBytes(dir / "chapter.txt", "The chapter, first draft\n");
  testing::WriteBytes(dir / "book.txt", Book("first"));
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {"sh", "-c", "cd \"$1\" && \"$2\" view --watch book.txt; echo \"[ended $?]\"; sleep 60",
                                   "sh", dir.path(), tool.string()},
                         {{"TMPDIR", temporary}}));
  ASSERT_TRUE(tmux.WaitForText("Line 1 of the first version")) << tmux.ScreenText();

  // The reader's place, kept with S: line 23 on top after a page down.
  tmux.SendKeys({"PageDown"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.CaptureText().at(1) == "Line 22 of the first version"; }))
      << tmux.ScreenText();
  tmux.SendKeys({"S"});
  // The viewer keeps it in the watch's own place under TMPDIR.
  ASSERT_TRUE(tmux.WaitUntil([&] {
    for (const auto& entry : fs::recursive_directory_iterator(temporary)) {
      if (entry.path().filename() == "bookmarks") return true;
    }
    return false;
  }));
  // The new document opens where the reader was: the same line on top.
  Save(dir / "book.txt", Book("second"));
  ASSERT_TRUE(tmux.WaitForText("of the second version")) << tmux.ScreenText();
  EXPECT_EQ(tmux.CaptureText().at(1), "Line 22 of the second version") << tmux.ScreenText();
  EXPECT_EQ(tmux.ScreenText().find("Line 1 of the second version"), std::string::npos) << tmux.ScreenText();

  // Further on, the reader's window is kept from one save to the next.
  tmux.SendKeys({"Down", "Down", "Down"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.CaptureText().at(1) == "Line 25 of the second version"; }))
      << tmux.ScreenText();
  Save(dir / "book.txt", Book("third"));
  ASSERT_TRUE(tmux.WaitForText("of the third version")) << tmux.ScreenText();
  EXPECT_EQ(tmux.CaptureText().at(1), "Line 25 of the third version") << tmux.ScreenText();

  // The bookmark went over too: Ctrl-S from the start finds it.
  tmux.SendKeys({"Home"});
  ASSERT_TRUE(tmux.WaitForText("Line 1 of the third version")) << tmux.ScreenText();
  tmux.SendKeys({"C-s"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.CaptureText().at(1) == "Line 22 of the third version"; }))
      << tmux.ScreenText();

  // A shorter document: the window stops where End would put it. 23 lines
  // show, the chapter's first: the 40 lines end with line 40 at the bottom.
  tmux.SendKeys({"End"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.CaptureText().at(1) == "Line 78 of the third version"; }))
      << tmux.ScreenText();
  Save(dir / "book.txt", Book("short", 40));
  ASSERT_TRUE(tmux.WaitForText("of the short version")) << tmux.ScreenText();
  EXPECT_EQ(tmux.CaptureText().at(1), "Line 18 of the short version") << tmux.ScreenText();
  EXPECT_EQ(tmux.CaptureText().at(23), "Line 40 of the short version") << tmux.ScreenText();

  // A save of the included file is a save of the document.
  tmux.SendKeys({"Home"});
  ASSERT_TRUE(tmux.WaitForText("The chapter, first draft")) << tmux.ScreenText();
  testing::WriteBytes(dir / "chapter.txt", "The chapter, second draft\n");
  ASSERT_TRUE(tmux.WaitForText("The chapter, second draft")) << tmux.ScreenText();

  // Refused: the last good document stays, the refusal on the status row.
  testing::WriteBytes(dir / "chapter.txt", "The chapter, {broken draft\n");
  ASSERT_TRUE(tmux.WaitForText("Not rebuilt: chapter.txt:1:14: markup \"{\" without its \"}\"")) << tmux.ScreenText();
  EXPECT_NE(tmux.ScreenText().find("The chapter, second draft"), std::string::npos) << tmux.ScreenText();
  testing::WriteBytes(dir / "chapter.txt", "The chapter, mended\n");
  ASSERT_TRUE(tmux.WaitForText("The chapter, mended")) << tmux.ScreenText();

  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("[ended 0]")) << tmux.ScreenText();
  EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(ViewWatch, ASignalEndsTheDocumentAndLeavesNothing) {
  testing::WriteBytes(dir / "chapter.txt", "The chapter\n");
  testing::WriteBytes(dir / "book.txt", Book("only"));
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25,
                         {"sh", "-c", "cd \"$1\" && sh -c 'echo $$ > pid; exec \"$0\" view --watch book.txt' \"$2\";"
                                      " echo \"[ended $?]\"; sleep 60",
                          "sh", dir.path(), tool.string()},
                         {{"TMPDIR", temporary}}));
  ASSERT_TRUE(tmux.WaitForText("Line 1 of the only version")) << tmux.ScreenText();
  EXPECT_FALSE(fs::is_empty(temporary));  // the watch's bookmarks
  pid_t pid = 0;
  std::ifstream(dir / "pid") >> pid;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(tmux.WaitForText("[ended 143]")) << tmux.ScreenText();
  EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace selfdoc
