#pragma once
// The swap-out execution unit: its state and the three routines the launch
// reaches through the swap hooks, and the exit handler that gives the swap area
// back at any end of the process.
//
// Nothing is swapped on this host yet. There is no expanded memory here, and
// moving the viewer's memory image out to a swap file while another program
// runs is the job of the program launch that comes later; until then
// PrepareSwap answers that no swap area can be prepared, so the launch never
// calls ExecSwapped, and ExecSwapped refuses with "not run" if it is called.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/bounded_string.h"
#include "platform/exit_chain.h"

namespace selfdoc {

class SwapUnit {
 public:
  // Expanded memory may be used when a driver for it is present; 1 at load,
  // set to 1 again by the entry sequence.
  std::uint8_t useExpandedMemory = 1;
  std::int32_t swapSize = 0;     // bytes of the swapped region
  bool emsInUse = false;         // expanded-memory pages are held
  bool swapFileInUse = false;    // the swap file has been created
  BoundedString<80> swapFileName;

  // Given the end of the memory in use and the swap file's name, prepares the
  // swap area; true when the viewer can be swapped out. Always false here: no
  // swap area can be prepared on this host yet.
  bool PrepareSwap(std::size_t memoryEnd, std::string_view name);

  // Runs the program with the viewer swapped out. Gives kNotRun, as no swap
  // area is ever prepared.
  int ExecSwapped(std::string_view path, std::string_view commandTail);

  // Gives back whatever swap area is held; nothing is held on this host, so
  // this only clears the flags.
  void ReleaseSwap();

  // The result of ExecSwapped when the program was not run because the image
  // could not be written out.
  static constexpr int kNotRun = 1;
};

// Starts the unit: registers its exit handler, which releases the swap area at
// any end of the process. The handler keeps the unit alive, so that it can run
// after whoever started the unit is gone. It is an ordinary handler, as nothing
// held here needs undoing when a signal ends the process; a swap file, once
// one is written, needs a signal-safe handler too (ExitChain::PushSignalSafe,
// an unlink of the path prepared when the file is made).
void StartSwapUnit(const std::shared_ptr<SwapUnit>& unit, ExitChain& exits);

}  // namespace selfdoc
