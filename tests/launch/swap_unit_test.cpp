/*
 * Runs the swap unit through its whole cycle on scripted memory, files and programs. PrepareSwap
 * reserves an area, in expanded memory or else in a swap file; ExecSwapped copies the arena's
 * image there, gives the arena back, runs the program and restores the image; ReleaseSwap frees
 * the area. A failure before the program starts returns kNotRun with the image intact, while one
 * after it ends the process, since there is no viewer to return to. StartSwapUnit ties the release
 * to the exit chain, for normal ends and for signals.
 */
#include "launch/swap_unit.h"

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/exit_chain.h"
#include "support/scripted_backend.h"
#include "support/scripted_programs.h"

namespace selfdoc {
namespace {

constexpr std::string_view kSwapPath = "/run/user/1000/qzswap1.$$$";

// A swap unit on scripted services, with an image of size bytes in the arena:
// a pattern that no page or file starts out with.
struct SwapFixture {
  explicit SwapFixture(std::size_t size = 0) {
    if (size > 0) {
      std::uint8_t* image = programs.arena.Allocate(size);
      // The term i * 7 alone repeats every 256 bytes; i / 251 shifts it along, so a page or piece
      // restored to the wrong place shows up. Byte 0 is 0, byte 256 is 1, and byte 16,384, the
      // first of the second page, is 65.
      for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
      before.assign(image, image + size);
    }
  }
  // Reads as many bytes as were filled in at the start, so it can be compared with before
  // directly.
  std::vector<std::uint8_t> Image() { return {programs.arena.Start(), programs.arena.Start() + before.size()}; }
  bool Prepare() { return unit.PrepareSwap(programs.arena.Top(), kSwapPath); }
  // ExecSwapped, with a fatal end of the process caught: its code, or -1.
  int ExecFatal(std::string_view program = "/bin/true") {
    // The scripted process throws ProgramEnded where a real one would be gone, which lets the test
    // go on and read the code. The -1 for a normal return is none of the codes expected below.
    try {
      unit.ExecSwapped(program, "");
    } catch (const ProgramEnded& ended) {
      EXPECT_TRUE(ended.atOnce);
      return ended.code;
    }
    return -1;
  }

  ScriptedProcess process;
  ScriptedPrograms programs;
  // Declared after process and programs, because it is built from them.
  SwapUnit unit{programs.services, process};
  std::vector<std::uint8_t> before;
};

TEST(SwapUnit, StartsWithExpandedMemoryAllowedAndNothingHeld) {
  const SwapFixture f;
  EXPECT_EQ(f.unit.useExpandedMemory, 1);
  EXPECT_FALSE(f.unit.emsInUse);
  EXPECT_FALSE(f.unit.swapFileInUse);
  EXPECT_EQ(f.unit.swapSize, 0);
}

TEST(SwapUnit, NothingIsRunWhenNoSwapAreaCanBePrepared) {
  SwapFixture f(4096);
  f.programs.expandedMemory.driverPresent = false;
  f.programs.swapFiles.refuseCreate = true;
  // With neither driver nor file to be had, the answer is the same whether expanded memory is
  // allowed or not, and an empty path changes nothing.
  for (const bool ems : {true, false}) {
    f.unit.useExpandedMemory = ems ? 1 : 0;
    EXPECT_FALSE(f.unit.PrepareSwap(f.programs.arena.Top(), kSwapPath));
    EXPECT_FALSE(f.unit.PrepareSwap(f.programs.arena.Top(), ""));
    EXPECT_FALSE(f.unit.emsInUse);
    EXPECT_FALSE(f.unit.swapFileInUse);
  }
  // Running without a prepared area is refused before the runner is reached.
  EXPECT_EQ(f.unit.ExecSwapped("/bin/true", ""), SwapUnit::kNotRun);
  EXPECT_TRUE(f.programs.runner.runs.empty());
  EXPECT_NE(SwapUnit::kNotRun, 0);  // 0 would tell the launch the program ran
}

TEST(SwapUnit, AnEmptyRegionIsNeverSwapped) {
  SwapFixture f;
  // The arena holds nothing here, and the refusal comes before any page is asked for.
  EXPECT_FALSE(f.Prepare());
  EXPECT_TRUE(f.programs.expandedMemory.allocations.empty());
}

TEST(SwapUnit, ReleaseSwapLetsGoOfWhateverIsHeld) {
  SwapFixture f;
  SwapUnit& unit = f.unit;
  // The fields are set by hand, with no area behind them, to show that the release clears all
  // three whatever combination is held.
  unit.emsInUse = true;
  unit.swapFileInUse = true;
  unit.swapSize = 4096;
  unit.ReleaseSwap();
  EXPECT_FALSE(unit.emsInUse);
  EXPECT_FALSE(unit.swapFileInUse);
  EXPECT_EQ(unit.swapSize, 0);
  unit.ReleaseSwap();  // twice is harmless
  EXPECT_FALSE(unit.swapFileInUse);
}

TEST(SwapUnit, AHundredThousandBytesTakeSevenPagesTheLastCarrying1696) {
  SwapFixture f(100000);
  ASSERT_TRUE(f.Prepare());
  EXPECT_TRUE(f.unit.emsInUse);
  EXPECT_EQ(f.unit.swapSize, 100000);
  // 100,000 / 16,384 is a little over 6, so 7 pages are needed, and they are taken in a single
  // allocation.
  EXPECT_EQ(f.programs.expandedMemory.allocations, std::vector<std::size_t>{7});
  EXPECT_TRUE(f.programs.swapFiles.files.empty());

  // The hook looks at the state while the program would be running: the arena is free for it and
  // the image lies in the pages. Its 0 is what ExecSwapped returns.
  f.programs.runner.onRun = [&f](const RunRecord&) {
    EXPECT_TRUE(f.programs.arena.givenBack);
    const std::vector<std::uint8_t>& pages = f.programs.expandedMemory.Pages();
    EXPECT_TRUE(std::equal(f.before.begin(), f.before.end(), pages.begin()));
    // Page 6 holds 100,000 - 6 * 16,384 = 1,696 bytes of the image; the rest of it is untouched.
    EXPECT_EQ(100000 - 6 * 16384, 1696);
    // The image fills 100,000 of the 114,688 bytes in 7 pages. The 14,688 left over must keep the
    // fill value A5h, which a copy of whole pages would overwrite.
    EXPECT_TRUE(std::all_of(pages.begin() + 100000, pages.end(), [](std::uint8_t b) { return b == 0xA5; }));
    return 0;
  };
  EXPECT_EQ(f.unit.ExecSwapped("/bin/true", ""), 0);
  EXPECT_EQ(f.Image(), f.before);  // back byte for byte
  EXPECT_EQ(f.programs.runner.runs.size(), 1u);
  EXPECT_EQ(f.programs.expandedMemory.shownPage(), std::nullopt);  // the page map as it was
  f.unit.ReleaseSwap();
  EXPECT_EQ(f.programs.expandedMemory.freeCount, 1);
  f.unit.ReleaseSwap();
  // The second release finds nothing held and does not free the pages again.
  EXPECT_EQ(f.programs.expandedMemory.freeCount, 1);
}

TEST(SwapUnit, SeventyThousandBytesGoToTheFileAndComeBackInPiecesOf32768) {
  SwapFixture f(70000);
  // Without a driver the unit has to use the file.
  f.programs.expandedMemory.driverPresent = false;
  ASSERT_TRUE(f.Prepare());
  EXPECT_TRUE(f.unit.swapFileInUse);
  f.programs.runner.onRun = [&f](const RunRecord&) {
    EXPECT_EQ(f.programs.swapFiles.commits, 1);  // on the disk before the program starts
    EXPECT_EQ(f.programs.swapFiles.files.at(std::string(kSwapPath)), f.before);
    return 0;
  };
  EXPECT_EQ(f.unit.ExecSwapped("/bin/true", ""), 0);
  // 70,000 - 2 * 32,768 = 4,464 bytes remain for the third piece, and reading back uses the same
  // sizes as writing.
  const std::vector<std::size_t> pieces{32768, 32768, 4464};
  EXPECT_EQ(f.programs.swapFiles.writeSizes, pieces);
  EXPECT_EQ(f.programs.swapFiles.readSizes, pieces);
  EXPECT_EQ(f.Image(), f.before);

  f.unit.ReleaseSwap();
  f.unit.ReleaseSwap();
  // The path appears once although the release was called twice.
  EXPECT_EQ(f.programs.swapFiles.removed, std::vector<std::string>{std::string(kSwapPath)});
  EXPECT_TRUE(f.programs.swapFiles.files.empty());
}

TEST(SwapUnit, TheFileNeedsStrictlyMoreFreeSpaceThanTheImage) {
  // The limit is tried from both sides: 70,000 free bytes for an image of 70,000 are refused, and
  // 70,001 are enough. A negative amount is refused too.
  for (const std::int64_t free : {std::int64_t{69999}, std::int64_t{70000}, std::int64_t{70001}, std::int64_t{-1}}) {
    SwapFixture f(70000);
    f.programs.expandedMemory.driverPresent = false;
    f.programs.swapFiles.freeSpace = free;
    EXPECT_EQ(f.Prepare(), free == 70001) << free;
    // A refused preparation leaves no file behind.
    EXPECT_EQ(f.programs.swapFiles.files.size(), free == 70001 ? 1u : 0u);
  }
}

TEST(SwapUnit, ExpandedMemoryThatCannotServeFallsBackToTheFile) {
  struct Case {
    const char* what;
    bool driver;
    std::size_t capacity;
    bool frame;
    std::uint8_t useExpandedMemory;
  };
  // 70,000 bytes need 5 pages, as 4 hold only 65,536. A capacity of 1 therefore refuses the
  // allocation, while 64 would be enough.
  for (const Case c : {Case{"no driver", false, 64, true, 1}, Case{"allocation refused", true, 1, true, 1},
                       Case{"no page frame", true, 64, false, 1}, Case{"not to be used", true, 64, true, 0}}) {
    SwapFixture f(70000);
    f.programs.expandedMemory.driverPresent = c.driver;
    f.programs.expandedMemory.capacityPages = c.capacity;
    f.programs.expandedMemory.hasFrame = c.frame;
    f.unit.useExpandedMemory = c.useExpandedMemory;
    ASSERT_TRUE(f.Prepare()) << c.what;
    EXPECT_FALSE(f.unit.emsInUse) << c.what;
    EXPECT_TRUE(f.unit.swapFileInUse) << c.what;
    // The missing page frame is noticed only after the pages were allocated, so this is the one
    // case with something to give back.
    if (!c.frame) {
      EXPECT_EQ(f.programs.expandedMemory.freeCount, 1) << "the pages are given back";
    }
  }
}

TEST(SwapUnit, ASecondPrepareWhileAnAreaIsHeldIsRefused) {
  SwapFixture f(4096);
  ASSERT_TRUE(f.Prepare());
  // A second area would replace the record of the first, which could then no longer be released.
  // The refusal comes before another allocation is made.
  EXPECT_FALSE(f.Prepare());
  EXPECT_EQ(f.programs.expandedMemory.allocations.size(), 1u);
}

TEST(SwapUnit, AFailureBeforeTheProgramLeavesTheViewerIntactAndRunsNothing) {
  struct Case {
    const char* what;
    bool ems;
    std::function<void(ScriptedPrograms&)> fail;
  };
  // The numbers count calls from 0: the third page mapped, the first rewind, the second piece
  // written. Each fault strikes at a different step between preparation and the start of the
  // program.
  const std::vector<Case> cases = {
      {"a page not mapped on the way out", true, [](ScriptedPrograms& p) { p.expandedMemory.refusedMaps = {2}; }},
      {"the file not rewound", false, [](ScriptedPrograms& p) { p.swapFiles.failedRewinds = {0}; }},
      {"a short write", false, [](ScriptedPrograms& p) { p.swapFiles.shortWrites = {1}; }},
      {"the file not committed", false, [](ScriptedPrograms& p) { p.swapFiles.failCommit = true; }},
      {"the arena not given back", true, [](ScriptedPrograms& p) { p.arena.refuseGiveBack = true; }},
  };
  for (const Case& c : cases) {
    SwapFixture f(70000);
    // Decides whether the case goes through the pages or the file.
    f.programs.expandedMemory.driverPresent = c.ems;
    c.fail(f.programs);
    // The fault is already set, yet preparing succeeds; it shows only when ExecSwapped copies the
    // image out or gives up the arena.
    ASSERT_TRUE(f.Prepare()) << c.what;
    EXPECT_EQ(f.unit.ExecSwapped("/bin/true", ""), SwapUnit::kNotRun) << c.what;
    EXPECT_TRUE(f.programs.runner.runs.empty()) << c.what;
    EXPECT_EQ(f.Image(), f.before) << c.what;
    // No exit code was set: the viewer goes on after such a failure.
    EXPECT_FALSE(f.process.exitCode) << c.what;
  }
}

TEST(SwapUnit, TheStartFailureOfTheProgramComesBackWithTheImage) {
  SwapFixture f(70000);
  // The runner's result is handed on unchanged, but only after the image has been restored.
  f.programs.runner.result = 2;
  ASSERT_TRUE(f.Prepare());
  EXPECT_EQ(f.unit.ExecSwapped("/no/such", ""), 2);
  EXPECT_EQ(f.Image(), f.before);
}

TEST(SwapUnit, AViewerThatCannotBeBroughtBackEndsAtOnceWithItsCode) {
  struct Case {
    const char* what;
    bool ems;
    std::function<void(ScriptedPrograms&)> fail;
    int code;
  };
  // The code tells which step failed: 255 for the arena, 254 for the swap file, 253 for a page of
  // expanded memory. Rewind 1 is the one before reading, and read 2 is the last piece, of 4,464
  // bytes.
  const std::vector<Case> cases = {
      {"the arena not taken back", true, [](ScriptedPrograms& p) { p.arena.refuseTakeBack = true; }, 255},
      {"the file not rewound for reading", false, [](ScriptedPrograms& p) { p.swapFiles.failedRewinds = {1}; }, 254},
      {"a short read", false, [](ScriptedPrograms& p) { p.swapFiles.shortReads = {2}; }, 254},
      // 5 pages of 70,000 bytes go out with calls 0..4; call 6 maps the second page back.
      {"a page not mapped on the way back", true, [](ScriptedPrograms& p) { p.expandedMemory.refusedMaps = {6}; }, 253},
  };
  for (const Case& c : cases) {
    SwapFixture f(70000);
    f.programs.expandedMemory.driverPresent = c.ems;
    c.fail(f.programs);
    ASSERT_TRUE(f.Prepare()) << c.what;
    EXPECT_EQ(f.ExecFatal(), c.code) << c.what;
    // The program did run; the failure came on the way back.
    EXPECT_EQ(f.programs.runner.runs.size(), 1u) << c.what;
  }
}

TEST(SwapUnit, TheProgramGetsTheFirst126CharactersOfItsCommandLine) {
  SwapFixture f(4096);
  std::string commandLine;
  // Words are added with one blank after each until there are at least 200 characters, well past
  // the limit.
  for (int word = 0; commandLine.size() < 200; ++word) commandLine += "arg" + std::to_string(word) + " ";
  ASSERT_TRUE(f.Prepare());
  f.unit.ExecSwapped("/usr/bin/printf", commandLine);
  ASSERT_EQ(f.programs.runner.runs.size(), 1u);
  const RunRecord& run = f.programs.runner.runs[0];
  EXPECT_EQ(run.path, "/usr/bin/printf");  // a path is not cut on this host
  std::string joined;
  // One blank after each argument rebuilds the spacing of the original line, so the two can be
  // compared character by character.
  for (const std::string& argument : run.arguments) joined += argument + " ";
  // arg0 to arg9 take 50 characters and arg10 to arg21 another 72, which makes 122. The 4 left cut
  // arg22 to "arg2".
  const std::string tail = commandLine.substr(0, 126);
  EXPECT_EQ(joined.substr(0, tail.size()), tail);
  // The joining adds a blank after the cut word, so 127 characters are allowed for 126.
  EXPECT_LE(joined.size(), tail.size() + 1);
}

TEST(CommandArguments, SplitAtBlanks) {
  // Several blanks in a row separate like one and give no empty argument.
  EXPECT_EQ(CommandArguments("notes.txt  -n   2"), (std::vector<std::string>{"notes.txt", "-n", "2"}));
  EXPECT_TRUE(CommandArguments("   ").empty());
}

TEST(StartSwapUnit, ItsHandlerReleasesTheAreaAfterLaterHandlersAndBeforeEarlierOnes) {
  ExitChain chain;
  std::vector<std::string> ran;
  ScriptedProcess process;
  ScriptedPrograms programs;
  const auto unit = std::make_shared<SwapUnit>(programs.services, process);
  // Looks at the flag at the moment the handler runs, so each entry shows whether the area was
  // still held then.
  auto note = [&](const char* who) { ran.push_back(std::string(who) + (unit->swapFileInUse ? ": held" : ": released")); };
  chain.Push([&] { note("earlier"); });
  StartSwapUnit(unit, chain);
  chain.Push([&] { note("later"); });
  // Set by hand: the test needs only the flag, not a real file.
  unit->swapFileInUse = true;

  chain.RunAll();
  // The chain runs the last handler pushed first. "later" still sees the area held, then the
  // unit's own handler releases it, and "earlier" finds it released.
  EXPECT_EQ(ran, (std::vector<std::string>{"later: held", "earlier: released"}));
  EXPECT_TRUE(chain.empty());
}

TEST(StartSwapUnit, TheHandlerKeepsTheUnitAliveUntilItHasRun) {
  ExitChain chain;
  ScriptedProcess process;
  ScriptedPrograms programs;
  auto unit = std::make_shared<SwapUnit>(programs.services, process);
  // A weak pointer watches the unit without keeping it alive.
  const std::weak_ptr<SwapUnit> watch = unit;
  StartSwapUnit(unit, chain);
  // Drops the test's own reference, so the handler in the chain is what keeps the unit until
  // RunAll has finished with it.
  unit.reset();
  EXPECT_FALSE(watch.expired());
  chain.RunAll();
  EXPECT_TRUE(watch.expired());
}

TEST(StartSwapUnit, ASignalRemovesTheSwapFileAndANormalEndReleasesItOnce) {
  for (const bool signal : {true, false}) {
    ExitChain chain;
    SwapFixture f(4096);
    f.programs.expandedMemory.driverPresent = false;
    // A unit of its own on the fixture's services, because StartSwapUnit takes a shared pointer;
    // the fixture's own unit stays idle.
    auto unit = std::make_shared<SwapUnit>(f.programs.services, f.process);
    StartSwapUnit(unit, chain);
    ASSERT_TRUE(unit->PrepareSwap(f.programs.arena.Top(), kSwapPath));
    if (signal) {
      // The signal path does not go through the ordinary removal, since only a few calls are
      // allowed inside a signal handler. The scripted files record the two ways in separate lists.
      chain.RunSignalSafe();
      EXPECT_EQ(f.programs.swapFiles.removedInSignal, std::vector<std::string>{std::string(kSwapPath)});
    } else {
      chain.RunAll();
      EXPECT_EQ(f.programs.swapFiles.removed, std::vector<std::string>{std::string(kSwapPath)});
      EXPECT_TRUE(f.programs.swapFiles.removedInSignal.empty());
    }
    // Either way of ending leaves no swap file behind.
    EXPECT_TRUE(f.programs.swapFiles.files.empty());
  }
}

}  // namespace
}  // namespace selfdoc
