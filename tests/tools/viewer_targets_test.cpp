// Where the tool looks for each target's viewer: the build tree's and the
// installed layout, and beside the tool for its own system only.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "selfdoc/viewer_targets.h"
#include "support/temp_dir.h"

namespace selfdoc::authoring {
namespace {

using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

// Checks the table of viewer targets, the rule for a document's file name and the search for a
// target's viewer on disk. The search tests lay out a scratch tree with the tool's folder at
// ROOT/bin and linux-x86_64 as the host. The files written there have the same content, so the
// expected results differ only by place, name and target. FindViewerTarget turns a name into a
// table entry, and FindInstalledViewer takes that entry, the tool's folder and the host's name.
TEST(ViewerTargets, EveryTargetIsFoundByItsNameAndTheDefaultIsOne) {
  for (const ViewerTarget& target : kViewerTargets) {
    // Addresses are compared, so the lookup must return the table's own entry and not a copy. Two
    // entries with one name would fail here, since a name can lead to only one of them.
    EXPECT_EQ(FindViewerTarget(target.name), &target);
  }
  ASSERT_NE(FindViewerTarget(kDefaultTarget), nullptr);
  EXPECT_EQ(FindViewerTarget("linux-arm64")->viewerFile, "selfdoc-viewer");
  EXPECT_EQ(FindViewerTarget("windows-x64")->viewerFile, "selfdoc-viewer.exe");
  // The name must match in full: the beginning of a target's name finds nothing.
  EXPECT_EQ(FindViewerTarget("linux"), nullptr);
  EXPECT_EQ(FindViewerTarget(""), nullptr);
}

TEST(ViewerTargets, AWindowsDocumentsNameMustEndInExe) {
  const ViewerTarget& windows = *FindViewerTarget("windows-x64");
  // Upper and lower case count alike, and a folder before the name does not matter.
  for (const char* good : {"guide.exe", "GUIDE.EXE", "out/Guide.Exe"}) {
    EXPECT_EQ(OutputNameProblem(windows, good), std::nullopt) << good;
  }
  // The extension must come last and have a name before it, so ".exe" alone is refused. The advice
  // adds .exe to whatever was given: "guide.exe.bak" becomes "guide.exe.bak.exe".
  for (const char* bad : {"guide", ".exe", "guide.exe.bak", "guide.ex"}) {
    EXPECT_EQ(OutputNameProblem(windows, bad),
              "a document for windows-x64 is run by its name, which must end in .exe: give -o " + std::string(bad) + ".exe")
        << bad;
  }
  EXPECT_EQ(OutputNameProblem(*FindViewerTarget("linux-x86_64"), "guide"), std::nullopt) << "any name on Linux";
}

TEST(ViewerTargets, AViewerIsFoundWhereTheLayoutPutsItAndNowhereElse) {
  struct Case {
    std::string file;         // under the root, the one viewer there
    std::string target;
    bool found;
  };
  // The tool lies in ROOT/bin; the host target is linux-x86_64.
  const std::vector<Case> cases = {
      {"bin/viewers/linux-arm64/selfdoc-viewer", "linux-arm64", true},         // build tree
      {"share/selfdoc/viewers/linux-arm64/selfdoc-viewer", "linux-arm64", true},  // installed
      {"bin/selfdoc-viewer", "linux-x86_64", true},   // beside the tool: its own system's
      {"bin/selfdoc-viewer", "linux-arm64", false},   // never another's
      {"share/selfdoc/viewers/linux-x86_64/selfdoc-viewer", "linux-arm64", false},
      {"bin/viewers/linux-arm64", "linux-arm64", false},  // a file of the folder's name is no viewer
      {"viewers/linux-arm64/selfdoc-viewer", "linux-arm64", false},
      {"share/selfdoc/viewers/windows-x64/selfdoc-viewer.exe", "windows-x64", true},
      {"bin/viewers/windows-x64/selfdoc-viewer.exe", "windows-x64", true},
      {"share/selfdoc/viewers/windows-x64/selfdoc-viewer", "windows-x64", false},  // a Windows program ends in .exe
  };
  for (const Case& c : cases) {
    // A new root for each case keeps a viewer written for an earlier one from being found.
    const TempDir root;
    std::filesystem::create_directories(std::filesystem::path(root / c.file).parent_path());
    // The cases under share and viewers would not create the tool's own folder, which the search
    // is given as its starting point.
    std::filesystem::create_directories(root / "bin");
    WriteBytes(root / c.file, "viewer");
    const std::optional<std::string> found =
        FindInstalledViewer(*FindViewerTarget(c.target), root / "bin", "linux-x86_64");
    EXPECT_EQ(found.has_value(), c.found) << c.file << " for " << c.target;
    if (found && c.found) {
      // The found path is resolved before comparing, so another spelling of the same place, such
      // as one with "..", would also match.
      EXPECT_EQ(std::filesystem::weakly_canonical(*found), std::filesystem::path(root / c.file)) << c.file;
    }
  }
}

TEST(ViewerTargets, TheBuildTreeComesBeforeTheInstalledTree) {
  const TempDir root;
  for (const std::string file : {"bin/viewers/linux-arm64/selfdoc-viewer", "share/selfdoc/viewers/linux-arm64/selfdoc-viewer"}) {
    std::filesystem::create_directories(std::filesystem::path(root / file).parent_path());
    WriteBytes(root / file, "viewer");
  }
  // Both places hold a viewer for the target, so the result shows the order of the search:
  // bin/viewers wins over share/selfdoc/viewers.
  EXPECT_EQ(FindInstalledViewer(*FindViewerTarget("linux-arm64"), root / "bin", "linux-x86_64"),
            root / "bin/viewers/linux-arm64/selfdoc-viewer");
}

TEST(ViewerTargets, TheListNamesOnlyTheTargetsThatAreInstalled) {
  const TempDir root;
  std::filesystem::create_directories(root / "share/selfdoc/viewers/linux-arm64");
  std::filesystem::create_directories(root / "bin");
  WriteBytes(root / "share/selfdoc/viewers/linux-arm64/selfdoc-viewer", "viewer");
  const std::string text = InstalledTargetsText(root / "bin", "linux-x86_64");
  // The name is filled up with blanks to 16 columns before the path. The host target has no viewer
  // in this tree and gets no line, though it is the tool's own system.
  EXPECT_EQ(text, "linux-arm64     " + (root / "share/selfdoc/viewers/linux-arm64/selfdoc-viewer") + "\n");
  const TempDir elsewhere;
  // With nothing installed the text is empty: no heading and no message.
  EXPECT_EQ(InstalledTargetsText(elsewhere.path(), "linux-x86_64"), "");
}

}  // namespace
}  // namespace selfdoc::authoring
