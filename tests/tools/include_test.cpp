// "@include FILE": a manual in one file per chapter, each included beside the
// file that names it, every message at the file and line it is about, and a
// loop refused with the chain that makes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "selfdoc/commands.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

// Writes small trees of manuscripts into a temporary directory, with a chapters directory below
// it, and runs selfdoc on the file at the top. What the includes come to is seen by building a
// document and dumping it again; refusals and warnings are compared whole, with the path, line and
// column they name. Run empties both streams first, so each holds the output of the last command
// alone.
class Includes : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_ + "/v", testing::StandInViewer());
    fs::create_directory(dir_ + "/chapters");
  }
  int Run(const std::vector<std::string>& args) {
    err_.str("");
    out_.str("");
    return RunSelfdoc(args, out_, err_);
  }
  // Builds the manuscript and writes what the document holds back to out_.
  int BuildAndDump(const std::string& manuscript) {
    const int built = Run({"build", manuscript, "-o", dir_ + "/doc", "--viewer", dir_ + "/v"});
    // Returning here keeps the messages of a failed build in err_, which a dump would clear.
    if (built != 0) return built;
    return Run({"dump", dir_ + "/doc"});
  }
  // temp_ must stay declared before dir_, whose initialiser asks it for the path.
  TempDir temp_;
  std::string dir_ = temp_.path();
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(Includes, EachIncludedFileStandsInItsLineAndIncludesBesideItself) {
  WriteBytes(dir_ + "/book.txt", "@title Manual\n@body\nStart.\n@include chapters/one.txt\n@@include is text\nEnd.\n");
  // The byte-order mark and the carriage returns must not reach the text, and two.txt is named
  // without its directory because it is looked for beside one.txt.
  WriteBytes(dir_ + "/chapters/one.txt", "\xEF\xBB\xBF@section One\r\nFirst.\r\n@include two.txt\n");
  // This file ends without a line end, yet the line that follows in book.txt must start on a line
  // of its own.
  WriteBytes(dir_ + "/chapters/two.txt", "@section Two\nSecond.");
  ASSERT_EQ(BuildAndDump(dir_ + "/book.txt"), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "@title Manual\n@body\nStart.\n@section One\nFirst.\n@section Two\nSecond.\n@@include is text\nEnd.\n");
}

// A loop is a file included from within itself; one that has been read to its end may be included
// again.
TEST_F(Includes, TheSameFileTwiceIsNoLoop) {
  WriteBytes(dir_ + "/book.txt", "@body\n@include chapters/note.txt\n@include chapters/note.txt\n");
  WriteBytes(dir_ + "/chapters/note.txt", "A note.\n");
  ASSERT_EQ(BuildAndDump(dir_ + "/book.txt"), 0) << err_.str();
  EXPECT_EQ(out_.str(), "@body\nA note.\nA note.\n");
}

// One refusal does not stop the reading: the messages come in the order the lines are reached,
// with those of one.txt at the place of its include. The column is where the fault starts:
// @include takes 8 columns and three spaces follow, so missing.txt is at column 12.
TEST_F(Includes, RefusalsAreToldAtTheFileAndLineTheyAreAbout) {
  const std::string book = dir_ + "/book.txt";
  const std::string one = dir_ + "/chapters/one.txt";
  WriteBytes(book, "@body\n@include chapters/one.txt\nbad {x}\n@include   missing.txt\n@include\n@includes x\n");
  WriteBytes(one, "fine\n{y} here\n");
  EXPECT_EQ(Run({"check", book}), 1);
  EXPECT_EQ(err_.str(), one + ":2:1: unknown markup {y} (write {{ for a brace)\n" + book +
                            ":3:5: unknown markup {x} (write {{ for a brace)\n" + book + ":4:12: cannot include " +
                            dir_ + "/missing.txt: No such file or directory\n" + book +
                            ":5:1: @include needs the FILE to include\n" + book +
                            ":6:1: unknown directive @includes (did you mean @include?)\n");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(Includes, OnlyARegularFileIsIncluded) {
  const std::string book = dir_ + "/book.txt";
  // Reading /dev/zero would not come to an end, so it has to be refused by its kind and not by its
  // contents.
  WriteBytes(book, "@body\n@include /dev/zero\n@include chapters\n");
  EXPECT_EQ(Run({"check", book}), 1);
  EXPECT_EQ(err_.str(), book + ":2:10: cannot include /dev/zero: is not a regular file\n" + book +
                            ":3:10: cannot include " + dir_ + "/chapters: is a directory\n");
}

TEST_F(Includes, ALoopIsRefusedWithItsChain) {
  const std::string a = dir_ + "/a.txt";
  const std::string b = dir_ + "/chapters/b.txt";
  WriteBytes(a, "@body\nA\n@include chapters/b.txt\n");
  WriteBytes(b, "B\n@include ../a.txt\n");
  EXPECT_EQ(Run({"build", a, "-o", dir_ + "/doc", "--viewer", dir_ + "/v"}), 1);
  // The way back to a.txt is spelled chapters/../a.txt, unlike the path given on the command line,
  // so comparing the paths as written would miss this loop. The message keeps the spelling.
  EXPECT_EQ(err_.str(), b + ":2:10: @include of " + dir_ + "/chapters/../a.txt makes a loop: " + a + " includes " + b +
                            ", which includes " + dir_ + "/chapters/../a.txt\n");
  // The refused build must leave no document behind.
  EXPECT_FALSE(fs::exists(dir_ + "/doc"));

  // The shortest loop: a file that includes itself, with a chain of one step.
  WriteBytes(a, "@body\n@include a.txt\n");
  EXPECT_EQ(Run({"check", a}), 1);
  EXPECT_EQ(err_.str(), a + ":2:10: @include of " + dir_ + "/a.txt makes a loop: " + a + " includes " + dir_ + "/a.txt\n");
}

TEST_F(Includes, WarningsAndTheCompilersRefusalsNameTheIncludedFile) {
  const std::string book = dir_ + "/book.txt";
  const std::string one = dir_ + "/chapters/one.txt";
  WriteBytes(book, "@body\n@include chapters/one.txt\n");
  WriteBytes(one, "intro\n{1}left open\n");
  // A warning leaves the exit code at 0; the refusal below makes it 1.
  EXPECT_EQ(Run({"check", book}), 0);
  EXPECT_EQ(err_.str(), one + ":2: warning: {1} is opened and not closed in its line\n");
  WriteBytes(one, "intro\n@section\n");
  EXPECT_EQ(Run({"check", book}), 1);
  EXPECT_EQ(err_.str(), one + ":2: the section has no text lines\n");
}

}  // namespace
}  // namespace selfdoc::authoring
