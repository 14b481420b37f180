// What a document stores but its author probably did not mean: warned of by
// build at the manuscript line and by check at the document line, with the
// document still built and sound.

#include <gtest/gtest.h>

#include <sstream>

#include "selfdoc/commands.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

// A manuscript built with a stand-in viewer in a scratch directory.
class Scratch {
 public:
  // The viewer file has to exist before the first Build, which names it with --viewer.
  Scratch() { WriteBytes(viewer(), testing::StandInViewer()); }
  std::string viewer() const { return dir_ / "selfdoc-viewer"; }
  std::string manuscript() const { return dir_ / "book.txt"; }
  std::string program() const { return dir_ / "book"; }
  std::string path(const std::string& name) const { return dir_ / name; }
  const std::string& err() const { return err_; }

  // Runs a command in this process and returns its exit code. Each run replaces err_, so a test
  // has to look at build's messages before it runs check. The standard output is dropped.
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunSelfdoc(args, out, err);
    err_ = err.str();
    return code;
  }
  // Overwrites the manuscript, so a Scratch holds one book at a time, and the built program always
  // lands at program().
  int Build(const std::string& text) {
    WriteBytes(manuscript(), text);
    return Run({"build", manuscript(), "-o", program(), "--viewer", viewer()});
  }

 private:
  TempDir dir_;
  std::string err_;
};

struct WarningCase {
  // Shown as the last part of the test's name, so only letters, digits and underscores will do.
  const char* name;
  std::string manuscript;
  std::string build;  // build's standard error, "@" for the manuscript's path
  std::string check;  // check's warnings, "@" for the bound program's path
};

class Warned : public ::testing::TestWithParam<WarningCase> {};

// Every "@" in the text is replaced, so an expected message cannot contain one of its own. The
// manuscripts are not passed through here and keep their @body and other settings.
std::string InPath(const std::string& text, const std::string& path) {
  std::string out;
  for (const char c : text) out += c == '@' ? path : std::string(1, c);
  return out;
}

// Both commands must return 0: a warning alone fails neither. The whole error text is compared, so
// an extra warning breaks the test just as a missing one does.
TEST_P(Warned, ByBuildAtItsSourceLineAndByCheckAtItsDocumentLine) {
  Scratch scratch;
  ASSERT_EQ(scratch.Build(GetParam().manuscript), 0) << scratch.err();
  EXPECT_EQ(scratch.err(), InPath(GetParam().build, scratch.manuscript()));
  EXPECT_EQ(scratch.Run({"check", scratch.program()}), 0) << scratch.err();
  EXPECT_EQ(scratch.err(), InPath(GetParam().check, scratch.program()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Warned,
    ::testing::Values(
        WarningCase{"EmphasisNotClosed", "@body\nfine {1}here{/1}\nopen {2}to the end\n",
                    "@:3: warning: {2} is opened and not closed in its line\n",
                    "@: warning: line 2: {2} is opened and not closed in its line\n"},
        WarningCase{"EmphasisClosedWithoutOpening", "@body\nclosed{/3} early\n",
                    "@:2: warning: {/3} closes an emphasis that is not open\n",
                    "@: warning: line 1: {/3} closes an emphasis that is not open\n"},
        WarningCase{"EmphasisClosedByAnother", "@body\n{1}one{/2}\n",
                    "@:2: warning: {/2} closes an emphasis that is not open\n",
                    "@: warning: line 1: {/2} closes an emphasis that is not open\n"},
        WarningCase{"EmphasisOpenedOverAnother", "@body\n{1}one {3}three{/3}\n",
                    "@:2: warning: {1} is opened and not closed before {3}\n",
                    "@: warning: line 1: {1} is opened and not closed before {3}\n"},
        WarningCase{"EmphasisInTheMenuPicture", "@body\ntext\n@menu-picture\n{1}Choose\n",
                    "@:4: warning: {1} is opened and not closed in its line\n",
                    "@: warning: line 2: {1} is opened and not closed in its line\n"},
        WarningCase{"EmptyManuscript", "@title Nothing yet\n", "@: warning: the document has no lines\n",
                    "@: warning: the document has no lines\n"},
        WarningCase{"PictureWiderThanTheScreen", "@body\n@picture-chars █x80\n@picture 1E:█x40 1F:░x41\n",
                    "@:3: warning: the picture line is 81 columns wide, wider than the screen's 80\n",
                    "@: warning: line 2: the picture line is 81 columns wide, wider than the screen's 80\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// The same flaw weighs differently in the two commands. Build only warns and returns 0; check
// reports it without the word "warning" and returns 1. It is entry 2 because "@section One" has
// already made entry 1.
TEST(Warned, AMenuEntryWithoutASectionIsWarnedByBuildAndReportedByCheck) {
  Scratch scratch;
  ASSERT_EQ(scratch.Build("@body\n@section One\ntext\n@menu-entry Nowhere\n"), 0);
  EXPECT_EQ(scratch.err(), scratch.manuscript() + ":4: warning: the menu entry leads to no section\n");
  EXPECT_EQ(scratch.Run({"check", scratch.program()}), 1);
  EXPECT_EQ(scratch.err(), scratch.program() + ": menu entry 2 leads to no section\n");
}

TEST(Warned, CheckSaysWhenTheProgramIsNoSelfdocViewer) {
  Scratch scratch;
  ASSERT_EQ(scratch.Build("@body\ntext\n"), 0);
  // The same payload after another program.
  std::string bound = ReadBytes(scratch.program());
  // Only the viewer's bytes at the front are swapped, and the payload behind them is kept. Check
  // must therefore still find the document and object to the program alone.
  bound.replace(0, testing::StandInViewer().size(), "#!some other program\n");
  WriteBytes(scratch.path("other"), bound);
  // Unlike the warnings above, this makes check return 1.
  EXPECT_EQ(scratch.Run({"check", scratch.path("other")}), 1);
  EXPECT_EQ(scratch.err(), scratch.path("other") +
                               ": the program that carries the document is not a selfdoc viewer: running it does not "
                               "show the document\n");
}

}  // namespace
}  // namespace selfdoc::authoring
