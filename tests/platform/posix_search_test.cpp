/*
 * Checks how a file name is looked up along a list of directories, first with real files and then
 * as plain list splitting. The fixture makes a fresh temp dir the current directory, so relative
 * and empty entries lead to known places, and its Search cuts a list at ";" and hands the pieces
 * to FindInDirectories in that order. One test goes through FindOnPath instead, which takes the
 * host's ":" list and puts the current directory in front itself. The tests after it look at no
 * files: they compare the directory lists SearchDirectories builds under the data file and program
 * rules, and the POSIX rules for names.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/path_search.h"
#include "platform/host/posix_files.h"
#include "scoped_state.h"

namespace selfdoc {
namespace {

using testing::ScopedDirectory;
using testing::TempDir;
using testing::WriteBytes;

// Three directories a, b, c under a temp dir that is the current directory.
class SearchFileOnDisk : public ::testing::Test {
 protected:
  SearchFileOnDisk() : here_(dir_.path()) {
    for (const char* name : {"a", "b", "c"}) std::filesystem::create_directory(dir_ / name);
  }
  // A data file's search over the directories of a ";"-separated list.
  std::optional<std::string> Search(const std::string& name, const std::string& list) {
    std::vector<std::string> directories;
    for (const std::string_view entry : kListOfTest.SplitList(list)) directories.emplace_back(entry);
    return FindInDirectories(fs_, name, directories, SearchRule::kDataFile);
  }
  // The lists below are written with ";" between their directories.
  static constexpr PathRules kListOfTest{.directorySeparators = "/",
                                         .listSeparator = ';',
                                         .drives = false,
                                         .quotedEntries = false,
                                         .defaultProgramPath = "",
                                         .defaultProgramExtensions = ""};
  // "." and an empty name go in as they stand, since they are entries under test; other names
  // become directories under the temp dir. List({".", "a"}) gives ".;" followed by the full path
  // of a.
  std::string List(std::initializer_list<std::string> names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ";") + (n == "." || n.empty() ? n : dir_ / n);
    return list;
  }

  // Must stay declared before here_: members are built in this order, so the directory exists when
  // here_ is given its path, and here_ is destroyed before the directory is.
  TempDir dir_;
  ScopedDirectory here_;
  PosixFileSystem fs_;
};

TEST_F(SearchFileOnDisk, TheCurrentDirectoryComesFirst) {
  WriteBytes(dir_ / "HELP.DOC", "here");
  WriteBytes(dir_ / "a/HELP.DOC", "in a");
  EXPECT_EQ(Search("HELP.DOC", List({".", "a"})), dir_ / "HELP.DOC");
  // The current directory has no precedence of its own in this search: with a listed before ".",
  // the file in a wins.
  EXPECT_EQ(Search("HELP.DOC", List({"a", "."})), dir_ / "a/HELP.DOC");
}

TEST_F(SearchFileOnDisk, EachDirectoryIsTriedInOrderAndTheFirstFileWins) {
  WriteBytes(dir_ / "b/HELP.DOC", "in b");
  WriteBytes(dir_ / "c/HELP.DOC", "in c");
  EXPECT_EQ(Search("HELP.DOC", List({".", "a", "b", "c"})), dir_ / "b/HELP.DOC");
  EXPECT_EQ(Search("HELP.DOC", List({".", "c", "b"})), dir_ / "c/HELP.DOC");
  // The files in b and c are there, but neither directory is listed, so nothing is found.
  EXPECT_EQ(Search("HELP.DOC", List({".", "a"})), std::nullopt);
}

TEST_F(SearchFileOnDisk, AnEmptyEntryIsTheCurrentDirectory) {
  WriteBytes(dir_ / "HELP.DOC", "here");
  WriteBytes(dir_ / "c/HELP.DOC", "in c");
  // The list splits into a, an empty entry and c. Nothing is in a, so the empty entry answers
  // before c is reached.
  EXPECT_EQ(Search("HELP.DOC", dir_ / "a" + ";;" + dir_ / "c"), dir_ / "HELP.DOC");
  // An empty list still splits into one empty entry, so the current directory is searched.
  EXPECT_EQ(Search("HELP.DOC", ""), dir_ / "HELP.DOC");
}

// That the name exists is not enough: the directories called HELP.DOC in "." and a must not end
// the search before the file in b.
TEST_F(SearchFileOnDisk, ADirectoryOfTheNameIsPassedOver) {
  std::filesystem::create_directory(dir_ / "HELP.DOC");
  std::filesystem::create_directory(dir_ / "a/HELP.DOC");
  WriteBytes(dir_ / "b/HELP.DOC", "in b");
  EXPECT_EQ(Search("HELP.DOC", List({".", "a", "b"})), dir_ / "b/HELP.DOC");
}

TEST_F(SearchFileOnDisk, TrailingSlashesAndMissingDirectoriesDoNoHarm) {
  WriteBytes(dir_ / "c/HELP.DOC", "in c");
  EXPECT_EQ(Search("HELP.DOC", dir_ / "missing" + ";" + dir_ / "c/"), dir_ / "c/HELP.DOC");
  // Without a name, each joined path would be just the directory, so the answer has to be nothing.
  EXPECT_EQ(Search("", List({".", "c"})), std::nullopt);
}

TEST_F(SearchFileOnDisk, ARelativeDirectoryGivesAFullPath) {
  WriteBytes(dir_ / "a/HELP.DOC", "in a");
  EXPECT_EQ(Search("HELP.DOC", ".;a"), dir_ / "a/HELP.DOC");
}

TEST_F(SearchFileOnDisk, TheDataFileRuleFindsTheFileOnTheHostPath) {
  WriteBytes(dir_ / "c/HELP.DOC", "in c");
  const std::string hostPath = dir_ / "a" + ":" + dir_ / "c";
  EXPECT_EQ(FindOnPath(fs_, "HELP.DOC", SearchRule::kDataFile, hostPath), dir_ / "c/HELP.DOC");
  // hostPath does not name the current directory, yet a file put there now wins over the one in c.
  WriteBytes(dir_ / "HELP.DOC", "here");
  EXPECT_EQ(FindOnPath(fs_, "HELP.DOC", SearchRule::kDataFile, hostPath), dir_ / "HELP.DOC");
}

TEST(SearchDirectories, TheDataFileRulePutsTheCurrentDirectoryFirstAndSplitsAtColons) {
  struct Case {
    std::optional<std::string> path;
    std::vector<std::string> expected;
  };
  // The leading "" is the current directory, added by the rule. An unset path adds nothing to it,
  // while a set but empty path adds its one empty entry, hence two. In the last case the double
  // colon and the trailing colon each give an empty entry.
  const Case cases[] = {
      {std::nullopt, {""}},
      {"", {"", ""}},
      {"/usr/bin", {"", "/usr/bin"}},
      {"/usr/local/bin:/usr/bin:/bin", {"", "/usr/local/bin", "/usr/bin", "/bin"}},
      {"/opt/x::/bin:", {"", "/opt/x", "", "/bin", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchDirectories(kPosixPathRules, SearchRule::kDataFile, c.path), c.expected) << c.path.value_or("unset");
  }
}

TEST(SearchDirectories, TheProgramRuleTakesThePathAloneWithoutEmptyEntries) {
  struct Case {
    std::optional<std::string> path;
    std::vector<std::string> expected;
  };
  // Unset and empty differ here too: unset falls back to the default directories, empty leaves
  // nowhere to look. "/opt/x::/bin:" keeps two of its four entries.
  const Case cases[] = {
      {std::nullopt, {"/bin", "/usr/bin"}},  // the host's default
      {"", {}},
      {"/opt/x::/bin:", {"/opt/x", "/bin"}},
      {"\"/opt/q\":/bin", {"\"/opt/q\"", "/bin"}},  // quotes are a POSIX name's own
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchDirectories(kPosixPathRules, SearchRule::kProgram, c.path), c.expected) << c.path.value_or("unset");
  }
}

TEST(PosixProgramNames, ANameIsItsOwnFileAndOnlyASlashGivesItADirectory) {
  // The file system is a temporary that ends with this statement, so the rules may not be part of
  // it.
  const PathRules& rules = PosixFileSystem().Paths();
  EXPECT_EQ(rules.listSeparator, ':');
  for (const char* placed : {"/bin/ls", "./ls", "tools/run"}) EXPECT_TRUE(rules.HasDirectoryPart(placed)) << placed;
  for (const char* bare : {"ls", "C:ls", "a\\b", "run.exe"}) EXPECT_FALSE(rules.HasDirectoryPart(bare)) << bare;
  // PATHEXT means nothing here: no name stands for another.
  EXPECT_EQ(rules.ProgramFileNames("ls", std::string(".COM;.EXE")), std::vector<std::string>{"ls"});
  EXPECT_EQ(rules.ProgramFileNames("run.sh", std::nullopt), std::vector<std::string>{"run.sh"});
  EXPECT_TRUE(rules.IsDirectorySeparator('/'));
  EXPECT_FALSE(rules.IsDirectorySeparator('\\'));
}

}  // namespace
}  // namespace selfdoc
