/*
 * Checks how the full path of the swap file is settled. SwapRoot takes the first existing
 * directory from the host's places and ends it with a slash; ChooseSwapPath then looks there for a
 * usable name. A file already under that name is deleted if it is stale or its viewer has ended,
 * and otherwise the digit in the name moves on. The new digit is written back into the caller's
 * name, so one call affects the next. Files and clock are in memory, which lets each test set the
 * dates itself.
 */
#include "launch/swap_place.h"

#include <string>

#include <gtest/gtest.h>

#include "support/scripted_backend.h"

namespace selfdoc {
namespace {

// Ends with a slash, as SwapRoot returns it, because the file name is appended as it is.
constexpr std::string_view kRoot = "/run/user/1000/";

// Each case needs a fresh one: both the files and the digit in name outlast a call to Choose.
struct Place {
  Place() { files.AddDirectory("/run/user/1000"); }
  // Gives no swap files, so the choice rests on the files' dates and on whether they can be
  // deleted.
  std::string Choose() { return ChooseSwapPath(files, clock, kRoot, name); }
  // Only the one character at kSwapDigit changes: '3' gives /run/user/1000/qzswap3.$$$.
  void SwapFileOf(char digit, DateTime modified) {
    SwapFileName file(kFirstSwapFileName);
    file[kSwapDigit] = digit;
    files.AddFile(std::string(kRoot) + file.str(), "image", modified);
  }

  MemoryFileSystem files;
  VirtualClock clock;
  // ChooseSwapPath changes this in place.
  SwapFileName name{kFirstSwapFileName};
};

TEST(ChooseSwapPath, AFreeNameIsTakenAsItIs) {
  Place p;
  EXPECT_EQ(p.Choose(), "/run/user/1000/qzswap1.$$$");
}

TEST(ChooseSwapPath, AFileOfTodayMovesTheDigitOnAndItStaysMoved) {
  Place p;
  p.clock.now = {1994, 6, 15, 12, 0, 0};
  // Written three hours earlier on the same day, so it is not stale and digit 1 gives way to 2.
  p.SwapFileOf('1', {1994, 6, 15, 9, 0, 0});
  EXPECT_EQ(p.Choose(), "/run/user/1000/qzswap2.$$$");
  EXPECT_EQ(p.name.view(), "qzswap2.$$$");
  EXPECT_EQ(p.Choose(), "/run/user/1000/qzswap2.$$$") << "the next run keeps the digit";
}

TEST(ChooseSwapPath, AFileInTheWayIsDeletedWhenStaleElseTheDigitMovesOn) {
  struct Case {
    const char* what;
    DateTime today;
    DateTime file;
    bool undeletable;
    const char* path;
    bool fileStays;
  };
  for (const Case& c : {
           Case{"stale: deleted, its name taken", {1994, 6, 15}, {1994, 6, 12}, false, "/run/user/1000/qzswap1.$$$", false},
           Case{"the 20th of last month on the 5th", {1994, 6, 5}, {1994, 5, 20}, false, "/run/user/1000/qzswap2.$$$",
                true},
           Case{"stale but undeletable", {1994, 6, 15}, {1994, 6, 1}, true, "/run/user/1000/qzswap2.$$$", true},
       }) {
    Place p;
    p.clock.now = c.today;
    p.SwapFileOf('1', c.file);
    // Deleting now fails, so the name stays taken although the file is stale, and the search has
    // to go on.
    if (c.undeletable) p.files.readOnly.insert("/run/user/1000/qzswap1.$$$");
    EXPECT_EQ(p.Choose(), c.path) << c.what;
    // Looks at the file with digit 1 whichever path was chosen: it is gone only where it was
    // deleted.
    EXPECT_EQ(p.files.Content("/run/user/1000/qzswap1.$$$").has_value(), c.fileStays) << c.what;
  }
}

TEST(ChooseSwapPath, AFileOfTodayWhoseViewerHasEndedIsDeletedAndItsNameTaken) {
  Place p;
  ScriptedSwapFiles swapFiles;
  p.SwapFileOf('1', p.clock.now);
  p.SwapFileOf('2', p.clock.now);
  // Both files carry the current date, so age would keep them both. File 1 is not listed here and
  // is passed by; file 2 is, so it is deleted and its name used.
  swapFiles.ownerless.insert("/run/user/1000/qzswap2.$$$");
  EXPECT_EQ(ChooseSwapPath(p.files, p.clock, kRoot, p.name, &swapFiles), "/run/user/1000/qzswap2.$$$");
  EXPECT_TRUE(p.files.Content("/run/user/1000/qzswap1.$$$").has_value()) << "a held one stays";
  EXPECT_FALSE(p.files.Content("/run/user/1000/qzswap2.$$$").has_value()) << "the left one is gone";
}

TEST(ChooseSwapPath, AFileALiveViewerHoldsStaysHoweverOld) {
  Place p;
  ScriptedSwapFiles swapFiles;
  p.clock.now = {1994, 6, 15, 12, 0, 0};
  p.SwapFileOf('1', {1994, 5, 1, 9, 0, 0});
  // The hold counts for more than the date: a file of 1 May is kept on 15 June.
  swapFiles.held.insert("/run/user/1000/qzswap1.$$$");
  EXPECT_EQ(ChooseSwapPath(p.files, p.clock, kRoot, p.name, &swapFiles), "/run/user/1000/qzswap2.$$$");
  EXPECT_TRUE(p.files.Content("/run/user/1000/qzswap1.$$$").has_value()) << "held: not deleted for its age";
}

TEST(ChooseSwapPath, NineIsUsedWithoutLooking) {
  Place p;
  // All nine names are taken by files of the same day. Digits 1 to 8 are passed by, and 9, the
  // last, is returned although its file exists.
  for (char digit = '1'; digit <= '9'; ++digit) p.SwapFileOf(digit, p.clock.now);
  EXPECT_EQ(p.Choose(), "/run/user/1000/qzswap9.$$$");
}

TEST(IsStaleSwapFile, DayAndMonthEachOnTheirOwn) {
  struct Case {
    DateTime file;
    DateTime today;
    bool stale;
  };
  // Within a month, one day back is kept and two days back is stale. The 20th of May is kept on
  // the 5th of June, 16 days later, while April is stale in June. The year is not compared: 15
  // June 1990 is not stale on 15 June 1994.
  for (const Case c : {Case{{1994, 6, 15}, {1994, 6, 15}, false}, Case{{1994, 6, 14}, {1994, 6, 15}, false},
                       Case{{1994, 6, 13}, {1994, 6, 15}, true}, Case{{1994, 5, 20}, {1994, 6, 5}, false},
                       Case{{1994, 4, 20}, {1994, 6, 25}, true}, Case{{1990, 6, 15}, {1994, 6, 15}, false}}) {
    EXPECT_EQ(IsStaleSwapFile(c.file, c.today), c.stale) << c.file.month << "/" << c.file.day;
  }
}

TEST(SwapRoot, TheRuntimeDirectoryThenTmpdirThenTmpThenTheCurrentDirectory) {
  ScriptedEnvironment environment;
  MemoryFileSystem files;
  // The places are added from the last choice to the first, so each new directory takes over from
  // the one before. A variable that names a missing directory is passed over.
  files.AddDirectory("/work");
  files.currentDirectory = "/work";
  EXPECT_EQ(SwapRoot(environment, files), "/work/");
  files.AddDirectory("/tmp");
  EXPECT_EQ(SwapRoot(environment, files), "/tmp/");
  environment.variables["TMPDIR"] = "/var/tmp";  // not there
  EXPECT_EQ(SwapRoot(environment, files), "/tmp/");
  files.AddDirectory("/var/tmp");
  EXPECT_EQ(SwapRoot(environment, files), "/var/tmp/");
  environment.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
  files.AddDirectory("/run/user/1000");
  EXPECT_EQ(SwapRoot(environment, files), "/run/user/1000/");
}

// The places are the host's: the launch reads no variable of its own, and
// takes the first place that exists in the host's order.
TEST(SwapRoot, ThePlacesTheHostOffersInItsOrder) {
  class OtherHost final : public ScriptedEnvironment {
   public:
    std::vector<std::string> TemporaryPlaces() const override { return {"/host/missing", "/host/temp", "/var/tmp"}; }
  };
  OtherHost environment;
  environment.variables["TMPDIR"] = "/var/tmp";
  // This directory exists but is not in the host's list, so it must not be chosen. /var/tmp wins
  // at first because the list names it, not because TMPDIR does.
  environment.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
  MemoryFileSystem files;
  files.AddDirectory("/var/tmp");
  files.AddDirectory("/run/user/1000");
  files.AddDirectory("/work");
  files.currentDirectory = "/work";
  EXPECT_EQ(SwapRoot(environment, files), "/var/tmp/");
  files.AddDirectory("/host/temp");
  EXPECT_EQ(SwapRoot(environment, files), "/host/temp/");
}

}  // namespace
}  // namespace selfdoc
