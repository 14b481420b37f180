// The reading place a watched viewer hands to the next: the line it reads
// from its file at start, the line it leaves there at its end (also when a
// signal ends it), and that the bookmarks stay those of the store it wraps.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/exit_chain.h"
#include "platform/host/posix_handed_over_place.h"
#include "platform/host/posix_process.h"
#include "support/scripted_backend.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteBytes;

TEST(HandedOverPlace, ReadsOnlyALineFromOneOn) {
  struct Case {
    std::string_view text;
    std::optional<int> line;
  };
  const Case cases[] = {
      {"1\n", 1},           {"57\n", 57},      {"2147483647\n", 2147483647},
      {"", std::nullopt},   {"\n", std::nullopt}, {"0\n", std::nullopt},
      {"57", std::nullopt}, {"-3\n", std::nullopt}, {"5 7\n", std::nullopt},
      {"2147483648\n", std::nullopt},  {"57\n\n", std::nullopt}, {"x\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(ParsePlaceLine(c.text.data(), c.text.size()), c.line);
  }
}

TEST(HandedOverPlace, OpensAtTheLineLeftAndLeavesTheLineOnTopAtTheEnd) {
  TempDir dir;
  const std::string file = dir / "place";
  WriteBytes(file, "1234\n");
  MemoryBookmarkStore bookmarks;
  {
    ExitChain exits;
    HandedOverPlace place(bookmarks, file.c_str(), exits);
    EXPECT_EQ(place.HandedOverLine(), 1234);
    place.NoteWindowTop(1);
    place.NoteWindowTop(7);
    exits.RunAll();
  }
  // Shorter than the line before: nothing of it is left behind.
  EXPECT_EQ(ReadBytes(file), "7\n");
}

TEST(HandedOverPlace, AViewerThatNeverPlacedItsWindowLeavesThePlaceAsItWas) {
  TempDir dir;
  const std::string file = dir / "place";
  WriteBytes(file, "40\n");
  MemoryBookmarkStore bookmarks;
  ExitChain exits;
  HandedOverPlace place(bookmarks, file.c_str(), exits);
  exits.RunAll();
  EXPECT_EQ(ReadBytes(file), "40\n");
}

TEST(HandedOverPlace, AMissingFileIsMadeAndHandsNothingOver) {
  TempDir dir;
  const std::string file = dir / "place";
  MemoryBookmarkStore bookmarks;
  ExitChain exits;
  HandedOverPlace place(bookmarks, file.c_str(), exits);
  EXPECT_EQ(place.HandedOverLine(), std::nullopt);
  place.NoteWindowTop(23);
  exits.RunAll();
  EXPECT_EQ(ReadBytes(file), "23\n");
}

TEST(HandedOverPlace, WithoutAFileNothingIsHandedOverOrKept) {
  for (const char* path : {static_cast<const char*>(nullptr), "", "/nonexistent-folder/place"}) {
    SCOPED_TRACE(path != nullptr ? path : "(unset)");
    MemoryBookmarkStore bookmarks;
    ExitChain exits;
    HandedOverPlace place(bookmarks, path, exits);
    EXPECT_EQ(place.HandedOverLine(), std::nullopt);
    EXPECT_TRUE(exits.empty()) << "nothing to write at the end";
  }
}

TEST(HandedOverPlace, TheBookmarksAreThoseOfTheStoreItWraps) {
  TempDir dir;
  MemoryBookmarkStore bookmarks;
  bookmarks.Keep(1, StoredBookmark{10, 0});
  ExitChain exits;
  HandedOverPlace place(bookmarks, (dir / "place").c_str(), exits);
  EXPECT_EQ(place.Find(1), (StoredBookmark{10, 0}));
  place.Keep(2, StoredBookmark{20, 8});
  EXPECT_EQ(bookmarks.Find(2), (StoredBookmark{20, 8}));
  exits.RunAll();
}

// The watch ends the viewer it replaces with SIGTERM: the line is written
// from the signal handler, before the process dies of the signal.
TEST(HandedOverPlace, ASignalThatEndsTheViewerLeavesTheLine) {
  TempDir dir;
  const std::string file = dir / "place";
  WriteBytes(file, "99999\n");
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(RunInChild(
      [&] {
        MemoryBookmarkStore bookmarks;
        ExitChain exits;
        HandedOverPlace place(bookmarks, file.c_str(), exits);
        ExitChainWiring wiring(exits);
        place.NoteWindowTop(61);
        ::kill(::getpid(), SIGTERM);
        ::_exit(99);
      },
      status));
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(ReadBytes(file), "61\n");
}

}  // namespace
}  // namespace selfdoc
