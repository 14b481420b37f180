#include "launch/swap_unit.h"

namespace selfdoc {

bool SwapUnit::PrepareSwap(std::size_t /*memoryEnd*/, std::string_view /*name*/) {
  // No expanded memory on this host, and no swap file is written yet.
  return false;
}

int SwapUnit::ExecSwapped(std::string_view /*path*/, std::string_view /*commandTail*/) { return kNotRun; }

void SwapUnit::ReleaseSwap() {
  emsInUse = false;
  swapFileInUse = false;
  swapSize = 0;
}

void StartSwapUnit(const std::shared_ptr<SwapUnit>& unit, ExitChain& exits) {
  // The chain runs newest first, so the handlers registered before this one
  // still run after it.
  exits.Push([unit] { unit->ReleaseSwap(); });
}

}  // namespace selfdoc
