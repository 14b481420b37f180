/*
 * Checks the swap unit by itself: its starting state, its refusal to prepare an area or run a
 * program, and its release through an exit chain.
 */
#include "launch/swap_unit.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/exit_chain.h"

namespace selfdoc {
namespace {

TEST(SwapUnit, StartsWithExpandedMemoryAllowedAndNothingHeld) {
  const SwapUnit unit;
  EXPECT_EQ(unit.useExpandedMemory, 1);
  EXPECT_FALSE(unit.emsInUse);
  EXPECT_FALSE(unit.swapFileInUse);
  EXPECT_EQ(unit.swapSize, 0);
}

TEST(SwapUnit, NoSwapAreaCanBePreparedSoNothingIsRun) {
  SwapUnit unit;
  for (const bool ems : {true, false}) {
    unit.useExpandedMemory = ems ? 1 : 0;
    EXPECT_FALSE(unit.PrepareSwap(0xA0000, "C:\\qzswap1.$$$"));
    EXPECT_FALSE(unit.PrepareSwap(0xA0000, ""));
    EXPECT_FALSE(unit.emsInUse);
    EXPECT_FALSE(unit.swapFileInUse);
  }
  EXPECT_EQ(unit.ExecSwapped("C:\\EDIT.COM", ""), SwapUnit::kNotRun);
  EXPECT_NE(SwapUnit::kNotRun, 0);  // 0 would tell the launch the program ran
}

// The state is set by hand, because PrepareSwap of this unit refuses and would leave nothing to
// release.
TEST(SwapUnit, ReleaseSwapLetsGoOfWhateverIsHeld) {
  SwapUnit unit;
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

TEST(StartSwapUnit, ItsHandlerReleasesTheAreaAfterLaterHandlersAndBeforeEarlierOnes) {
  ExitChain chain;
  std::vector<std::string> ran;
  const auto unit = std::make_shared<SwapUnit>();
  // Reads the flag when a handler runs, not when it is registered, so each entry shows whether the
  // area was still held at that moment.
  auto note = [&](const char* who) { ran.push_back(std::string(who) + (unit->swapFileInUse ? ": held" : ": released")); };
  chain.Push([&] { note("earlier"); });
  StartSwapUnit(unit, chain);
  chain.Push([&] { note("later"); });
  // Set after StartSwapUnit: the handler shares this unit, so it acts on the state at exit.
  unit->swapFileInUse = true;

  chain.RunAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"later: held", "earlier: released"}));
  EXPECT_TRUE(chain.empty());
}

TEST(StartSwapUnit, TheHandlerKeepsTheUnitAliveUntilItHasRun) {
  ExitChain chain;
  auto unit = std::make_shared<SwapUnit>();
  // A weak pointer watches the unit without owning it. After the reset the chain's handler is the
  // last owner, and running the chain must drop it.
  const std::weak_ptr<SwapUnit> watch = unit;
  StartSwapUnit(unit, chain);
  unit.reset();
  EXPECT_FALSE(watch.expired());
  chain.RunAll();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace selfdoc
