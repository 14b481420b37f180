// A document's program gets the terminal as 0, 1 and 2 and no other
// descriptor, in a real terminal (a tmux pane on a private server): not one
// the shell left open to the document, and under `selfdoc view` not the
// memory file the document runs from, which the viewer does not hold either.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

constexpr const char* kBook = "@title Descriptors\n@body\nA program to run:\n[X:fds]List the descriptors\n";

// The marker's program: the viewer's descriptors (its parent's), then its own.
constexpr const char* kLister =
    "#!/bin/sh\n"
    "ls -l /proc/$PPID/fd > \"$LISTS/viewer\"\n"
    "exec ls -l /proc/self/fd > \"$LISTS/program\"\n";

struct Listed {
  std::set<std::string> numbers;
  std::set<std::string> targets;
};

// What `ls -l` of a descriptor folder names ("... NUMBER -> TARGET"), but
// the one that ls opened to read its own folder.
Listed ReadListing(const fs::path& path) {
  Listed listed;
  std::istringstream lines(testing::ReadBytes(path));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::string target = line.substr(arrow + 4);
    if (target.rfind("/proc/", 0) == 0 && target.ends_with("/fd")) continue;
    const std::size_t blank = line.rfind(' ', arrow - 1);
    listed.numbers.insert(line.substr(blank + 1, arrow - blank - 1));
    listed.targets.insert(target);
  }
  return listed;
}

class InheritedDescriptors : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc", tool_));
    testing::WriteBytes(dir_ / "book.txt", kBook);
    testing::WriteBytes(dir_ / "fds", kLister);
    fs::permissions(dir_ / "fds", fs::perms::owner_all);
  }

  // Runs command in the pane with descriptor 7 left open by the shell, runs
  // the marker's program and waits for its listings.
  void RunLister(const std::string& command) {
    ASSERT_TRUE(tmux_.Start(80, 25, {"sh", "-c", "exec 7</dev/null; " + command},
                            {{"PATH", dir_.path() + ":/usr/bin:/bin"}, {"LISTS", dir_.path()},
                             {"TERM", "xterm-256color"}}));
    ASSERT_TRUE(tmux_.WaitForText("A program to run:")) << tmux_.ScreenText();
    tmux_.SendKeys({"x"});
    ASSERT_TRUE(tmux_.WaitForText("Press any key")) << tmux_.ScreenText();
    ASSERT_TRUE(fs::exists(dir_ / "program"));
    tmux_.SendKeys({"z"});
    ASSERT_TRUE(tmux_.WaitForText("A program to run:")) << tmux_.ScreenText();
    tmux_.SendKeys({"q"});
  }

  TmuxHarness tmux_;
  fs::path tool_;
  testing::TempDir dir_;
};

TEST_F(InheritedDescriptors, ABoundDocumentsProgramGetsOnlyTheTerminal) {
  const std::string doc = dir_ / "doc";
  ASSERT_EQ(std::system((tool_.string() + " build '" + (dir_ / "book.txt") + "' -o '" + doc + "'").c_str()), 0);
  ASSERT_NO_FATAL_FAILURE(RunLister("exec '" + doc + "'"));
  EXPECT_EQ(ReadListing(dir_ / "program").numbers, (std::set<std::string>{"0", "1", "2"}))
      << testing::ReadBytes(dir_ / "program");
}

TEST_F(InheritedDescriptors, UnderViewNeitherTheViewerNorItsProgramHoldsTheMemoryFile) {
  ASSERT_NO_FATAL_FAILURE(RunLister("exec '" + tool_.string() + "' view '" + (dir_ / "book.txt") + "'"));
  EXPECT_EQ(ReadListing(dir_ / "program").numbers, (std::set<std::string>{"0", "1", "2"}))
      << testing::ReadBytes(dir_ / "program");
  const Listed viewer = ReadListing(dir_ / "viewer");
  EXPECT_FALSE(viewer.numbers.contains("7")) << "the tool passes on only 0, 1 and 2\n"
                                              << testing::ReadBytes(dir_ / "viewer");
  for (const std::string& target : viewer.targets) {
    EXPECT_EQ(target.find("selfdoc-view"), std::string::npos) << testing::ReadBytes(dir_ / "viewer");
  }
}

}  // namespace
}  // namespace selfdoc
