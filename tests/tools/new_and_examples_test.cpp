// `selfdoc new` writes a manuscript that builds and checks clean from an
// empty folder, and every document in examples/ does the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "selfdoc/new_document.h"
#include "support/temp_dir.h"
#include "tools/shell_run.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;
using testing::RunShell;
using testing::Tool;

// Builds manuscript into dir/doc with the tool's default viewer and checks
// the document: both must say nothing but check's "ok" line.
void ExpectBuildsAndChecksClean(const TempDir& dir, const std::string& manuscript) {
  const std::string doc = dir / "doc";
  const testing::ShellRun built = RunShell(dir, Tool() + " build '" + manuscript + "' -o '" + doc + "'");
  ASSERT_EQ(built.code, 0) << manuscript << ": " << built.err;
  EXPECT_EQ(built.err, "") << manuscript;
  const testing::ShellRun checked = RunShell(dir, Tool() + " check '" + doc + "'");
  EXPECT_EQ(checked.code, 0) << manuscript << ": " << checked.err;
  EXPECT_EQ(checked.err, "") << manuscript;
  EXPECT_EQ(checked.out.rfind(doc + ": ok: ", 0), 0u) << manuscript << ": " << checked.out;
}

TEST(NewDocument, BuildsAndChecksCleanFromAnEmptyFolder) {
  const TempDir dir;
  const testing::ShellRun made = RunShell(dir, "cd '" + dir.path() + "' && " + Tool() + " new x && " + Tool() +
                                                   " build x -o x.doc && " + Tool() + " check x.doc");
  EXPECT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(made.out, "x: a new manuscript; make the document with: selfdoc build x -o OUTPUT\n"
                      "x.doc: ok: 10 lines, 4 sections, 3 menu entries, packed, 328 bytes of text\n");
  // What it shows once: the settings, sections, emphasis, a picture and a program marker.
  const std::string text = ReadBytes(dir / "x");
  for (const char* shown : {"@title x\n", "@section Welcome\n", "{1}", "@picture ", "@picture-chars ", "[X:", "-C-"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
}

TEST(NewDocument, WritesMarkdownWithFrontMatter) {
  const TempDir dir;
  const testing::ShellRun made = RunShell(dir, "cd '" + dir.path() + "' && " + Tool() + " new notes --markdown");
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, "notes.md: a new Markdown manuscript; make the document with: selfdoc build notes.md -o OUTPUT\n");
  EXPECT_EQ(ReadBytes(dir / "notes.md").rfind("---\n", 0), 0u);
  ExpectBuildsAndChecksClean(dir, dir / "notes.md");
  // A Markdown name is Markdown without being told.
  ASSERT_EQ(RunShell(dir, Tool() + " new '" + (dir / "guide.markdown") + "'").code, 0);
  EXPECT_EQ(ReadBytes(dir / "guide.markdown"), NewMarkdown("guide"));
}

TEST(NewDocument, NeverWritesOverAFile) {
  const TempDir dir;
  WriteBytes(dir / "x", "mine");
  fs::create_symlink("elsewhere", dir / "link");
  for (const char* name : {"x", "link"}) {
    const testing::ShellRun refused = RunShell(dir, Tool() + " new '" + (dir / name) + "'");
    EXPECT_EQ(refused.code, 1) << name;
    EXPECT_EQ(refused.err, "selfdoc: " + (dir / name) + " is there already; give the name of a new file\n");
  }
  EXPECT_EQ(ReadBytes(dir / "x"), "mine");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  const testing::ShellRun shown = RunShell(dir, Tool() + " new -");
  EXPECT_EQ(shown.code, 0);
  EXPECT_EQ(shown.out, NewManuscript("A new document"));
}

TEST(NewDocument, TheTitleIsMadeOfTheNameAndSafe) {
  const std::pair<std::string, std::string> cases[] = {
      {"x", "x"},
      {"docs/user-guide.txt", "user-guide"},
      {"Notes {draft} \xE2\x98\x83.md", "Notes draft"},
      {".hidden", ".hidden"},
      {"{}", "A new document"},
      {std::string(50, 'a'), std::string(30, 'a')},
  };
  for (const auto& [name, title] : cases) EXPECT_EQ(TitleOfName(name), title) << name;
}

// The documents of examples/: each file at its top, and in each folder the
// file named after the folder (the others are the chapters it includes).
std::vector<fs::path> Examples() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(fs::path(SELFDOC_SOURCE_ROOT) / "examples")) {
    if (entry.is_regular_file()) found.push_back(entry.path());
    if (entry.is_directory()) found.push_back(entry.path() / (entry.path().filename().string() + ".txt"));
  }
  return found;
}

TEST(Examples, EachBuildsAndChecksClean) {
  const std::vector<fs::path> examples = Examples();
  EXPECT_GE(examples.size(), 3u);
  for (const fs::path& example : examples) {
    const TempDir dir;
    ExpectBuildsAndChecksClean(dir, example.string());
  }
}

}  // namespace
}  // namespace selfdoc::authoring
