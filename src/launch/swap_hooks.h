#pragma once
// The three routines through which the program launch reaches the swap-out
// execution unit. Filled once by the entry sequence, in this order.

#include <cstdint>
#include <functional>
#include <string_view>

namespace selfdoc {

struct SwapHooks {
  // Runs a program (full path, command tail) with the viewer swapped out; gives
  // the run's result code.
  std::function<int(std::string_view path, std::string_view commandTail)> ExecSwappedHook;
  // Given the top of the memory in use, prepares the swap area (expanded
  // memory first, else the swap file); true when the viewer can be swapped out.
  std::function<bool(std::uintptr_t memoryTop, std::string_view swapFileName)> PrepareSwapHook;
  // Releases the swap area.
  std::function<void()> ReleaseSwapHook;
};

}  // namespace selfdoc
