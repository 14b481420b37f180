// The bookmark file on the host's own files, in a scratch directory: where it
// lies, what it keeps, and that a damaged file or a directory that cannot be
// written changes nothing the reader sees.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/file_bookmark_store.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(BookmarkFilePath, FollowsTheStateDirectoryRules) {
  struct Case {
    const char* state;
    const char* xdg;
    const char* home;
    std::optional<std::string> path;
  };
  // An absolute XDG directory wins; an empty or relative one is passed over for .local/state under
  // the home directory. "off" gives no path whatever the others say, and neither does a missing or
  // empty home with no XDG directory to use.
  const Case cases[] = {
      {nullptr, "/x/state", "/home/r", "/x/state/selfdoc/bookmarks"},
      {nullptr, nullptr, "/home/r", "/home/r/.local/state/selfdoc/bookmarks"},
      {nullptr, "", "/home/r", "/home/r/.local/state/selfdoc/bookmarks"},
      {nullptr, "relative/state", "/home/r", "/home/r/.local/state/selfdoc/bookmarks"},
      {"on", "/x/state", "/home/r", "/x/state/selfdoc/bookmarks"},
      {"off", "/x/state", "/home/r", std::nullopt},
      {nullptr, nullptr, nullptr, std::nullopt},
      {nullptr, nullptr, "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BookmarkFilePath(c.state, c.xdg, c.home), c.path)
        << (c.state ? c.state : "-") << " " << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
  }
}

// Counts files and subdirectories alike, hidden names included, but does not descend. A leftover
// temporary file therefore raises the count whatever it is called.
std::size_t FilesIn(const std::string& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) ++count;
  return count;
}

TEST(FileBookmarkStore, KeepsAcrossStoresInAFileOnlyItsOwnerReads) {
  TempDir dir;
  const std::string path = dir / "state/selfdoc/bookmarks";
  // Each of these stores lives for one statement, so what a later one finds must have come from
  // the file. The second Keep also has to carry over the first document's entry.
  FileBookmarkStore(path).Keep(0x1234abcd, {23, 5});
  FileBookmarkStore(path).Keep(0x0badf00d, {45, 0});
  FileBookmarkStore later(path);
  EXPECT_EQ(later.Find(0x1234abcd), (StoredBookmark{23, 5}));
  EXPECT_EQ(later.Find(0x0badf00d), (StoredBookmark{45, 0}));
  EXPECT_EQ(later.Find(0x11111111), std::nullopt);
  later.Keep(0x1234abcd, {7, 0});
  EXPECT_EQ(FileBookmarkStore(path).Find(0x1234abcd), (StoredBookmark{7, 0}));
  EXPECT_EQ(FileBookmarkStore(path).Find(0x0badf00d), (StoredBookmark{45, 0}));

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Only the owner may read or write the file, and below only the owner may enter its directory,
  // which the store had to make itself.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir / "state/selfdoc").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(FilesIn(dir / "state/selfdoc"), 1u) << "no temporary file is left";
}

TEST(FileBookmarkStore, HoldsTheLatestFiveHundredDocuments) {
  TempDir dir;
  const std::string path = dir / "bookmarks";
  FileBookmarkStore store(path);
  // One document more than the limit is kept, so exactly the first one, 1, has to go.
  for (std::uint32_t document = 1; document <= FileBookmarkStore::kMaxDocuments + 1; ++document) {
    store.Keep(document, {static_cast<int>(document), 0});
  }
  EXPECT_EQ(store.Find(1), std::nullopt) << "the oldest goes";
  EXPECT_EQ(store.Find(2), (StoredBookmark{2, 0}));
  EXPECT_EQ(store.Find(501), (StoredBookmark{501, 0}));
  // Keeping one again makes it the latest: the oldest now is 3.
  store.Keep(2, {2, 1});
  // Keeping 2 again moved it behind 501, so this new document pushes out 3 instead.
  store.Keep(1000, {1, 0});
  EXPECT_EQ(store.Find(2), (StoredBookmark{2, 1}));
  EXPECT_EQ(store.Find(3), std::nullopt);
}

TEST(FileBookmarkStore, ADamagedFileReadsAsEmptyAndIsWrittenSoundAgain) {
  // Each text breaks the format in its own way: no header, another number in the header, no final
  // newline, a word for a number, a field too many, seven hex digits instead of eight, a negative
  // number, or an overlong line.
  const std::string damaged[] = {
      "",
      "garbage\n",
      "selfdoc bookmarks 2\n1234abcd 23 5\n",
      "selfdoc bookmarks 1\n1234abcd 23 5",         // cut short
      "selfdoc bookmarks 1\n1234abcd twenty 5\n",
      "selfdoc bookmarks 1\n1234abcd 23 5 7\n",
      "selfdoc bookmarks 1\n1234abc 23 5\n",
      "selfdoc bookmarks 1\n1234abcd -3 5\n",
      "selfdoc bookmarks 1\n" + std::string(70000, '1') + "\n",
  };
  for (const std::string& text : damaged) {
    // Cut to 40 characters so that a failure does not print the 70000 digits.
    SCOPED_TRACE(text.substr(0, 40));
    TempDir dir;
    const std::string path = dir / "bookmarks";
    WriteBytes(path, text);
    FileBookmarkStore store(path);
    EXPECT_EQ(store.Find(0x1234abcd), std::nullopt);
    store.Keep(0x0badf00d, {3, 0});
    // The whole file is compared, so nothing of the damaged text may survive. The document number
    // is written as eight hex digits with its leading zero.
    EXPECT_EQ(ReadBytes(path), "selfdoc bookmarks 1\n0badf00d 3 0\n");
  }
}

TEST(FileBookmarkStore, WhatCannotBeWrittenIsOnlyNotKept) {
  TempDir dir;
  // A file where the directory should be: no one can make it.
  WriteBytes(dir / "state", "not a directory");
  FileBookmarkStore blocked(dir / "state/selfdoc/bookmarks");
  blocked.Keep(0x1234abcd, {23, 5});
  // A bookmark that could not be written is not found in the same store either, so the store does
  // not answer from memory what the file lacks.
  EXPECT_EQ(blocked.Find(0x1234abcd), std::nullopt);
  EXPECT_EQ(ReadBytes(dir / "state"), "not a directory");

  // The bookmark file is a directory: the rename fails, nothing is left over.
  fs::create_directories(dir / "other/bookmarks");
  FileBookmarkStore overDirectory(dir / "other/bookmarks");
  overDirectory.Keep(0x1234abcd, {23, 5});
  EXPECT_EQ(overDirectory.Find(0x1234abcd), std::nullopt);
  // The one entry is the bookmarks directory itself; a temporary file left by the failed rename
  // would make it two.
  EXPECT_EQ(FilesIn(dir / "other"), 1u);

  if (::geteuid() != 0) {  // the owner's permissions bind everyone but root
    fs::create_directories(dir / "locked");
    // Without write permission the directory can be listed and entered, but no file can be made in
    // it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    FileBookmarkStore locked(dir / "locked/bookmarks");
    locked.Keep(0x1234abcd, {23, 5});
    EXPECT_EQ(locked.Find(0x1234abcd), std::nullopt);
  }
}

TEST(FileBookmarkStore, WithoutAPathNothingIsKept) {
  // No path is what BookmarkFilePath gives for "off" or when no directory is known. Keep and Find
  // must still be callable then.
  FileBookmarkStore off(std::nullopt);
  off.Keep(0x1234abcd, {23, 5});
  EXPECT_EQ(off.Find(0x1234abcd), std::nullopt);
}

}  // namespace
}  // namespace selfdoc
