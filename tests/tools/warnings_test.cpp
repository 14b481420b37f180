// What a document stores but its author probably did not mean: warned of by
// build at the manuscript line and by check at the document line, with the
// document still built and sound.

#include <gtest/gtest.h>

#include <sstream>

#include "document/viewer_identity.h"
#include "selfdoc/commands.h"
#include "support/temp_dir.h"

namespace selfdoc::authoring {
namespace {

using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

struct WarningCase {
  const char* name;
  std::string manuscript;
  std::string build;  // build's standard error, "@" for the manuscript's path
  std::string check;  // check's warnings, "@" for the bound program's path
};

class Warned : public ::testing::TestWithParam<WarningCase> {};

std::string InPath(const std::string& text, const std::string& path) {
  std::string out;
  for (const char c : text) out += c == '@' ? path : std::string(1, c);
  return out;
}

TEST_P(Warned, ByBuildAtItsSourceLineAndByCheckAtItsDocumentLine) {
  const TempDir dir;
  const std::string viewer = dir / "selfdoc-viewer";
  WriteBytes(viewer, "#!stand-in viewer\n" + std::string(kViewerIdentity) + "\n");
  const std::string manuscript = dir / "book.txt";
  const std::string program = dir / "book";
  WriteBytes(manuscript, GetParam().manuscript);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunSelfdoc({"build", manuscript, "-o", program, "--viewer", viewer}, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), InPath(GetParam().build, manuscript));
  err.str("");
  EXPECT_EQ(RunSelfdoc({"check", program}, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), InPath(GetParam().check, program));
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

TEST(Warned, AMenuEntryWithoutASectionIsWarnedByBuildAndReportedByCheck) {
  const TempDir dir;
  const std::string viewer = dir / "selfdoc-viewer";
  WriteBytes(viewer, "#!stand-in viewer\n" + std::string(kViewerIdentity) + "\n");
  WriteBytes(dir / "book.txt", "@body\n@section One\ntext\n@menu-entry Nowhere\n");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunSelfdoc({"build", dir / "book.txt", "-o", dir / "book", "--viewer", viewer}, out, err), 0);
  EXPECT_EQ(err.str(), dir / "book.txt" + ":4: warning: the menu entry leads to no section\n");
  err.str("");
  EXPECT_EQ(RunSelfdoc({"check", dir / "book"}, out, err), 1);
  EXPECT_EQ(err.str(), dir / "book" + ": menu entry 2 leads to no section\n");
}

TEST(Warned, CheckSaysWhenTheProgramIsNoSelfdocViewer) {
  const TempDir dir;
  const std::string viewer = dir / "selfdoc-viewer";
  WriteBytes(viewer, "#!stand-in viewer\n" + std::string(kViewerIdentity) + "\n");
  WriteBytes(dir / "book.txt", "@body\ntext\n");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunSelfdoc({"build", dir / "book.txt", "-o", dir / "book", "--viewer", viewer}, out, err), 0);
  // The same payload after another program.
  std::string bound = selfdoc::testing::ReadBytes(dir / "book");
  bound.replace(0, selfdoc::testing::ReadBytes(viewer).size(), "#!some other program\n");
  WriteBytes(dir / "other", bound);
  EXPECT_EQ(RunSelfdoc({"check", dir / "other"}, out, err), 1);
  EXPECT_EQ(err.str(), dir / "other" + ": the program that carries the document is not a selfdoc viewer: running it "
                                       "does not show the document\n");
}

}  // namespace
}  // namespace selfdoc::authoring
