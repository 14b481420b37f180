#pragma once
// The swap-out execution unit: while another program runs, the viewer's
// memory image (the arena's used part, from swapStart to the top) waits in
// expanded memory or, failing that, in a swap file, and the arena's pages are
// given back to the system. The launch reaches the three routines through the
// swap hooks; the unit's exit handlers give the swap area back at any end of
// the process but the three fatal ones.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bounded_string.h"
#include "platform/exit_chain.h"
#include "platform/process.h"
#include "platform/program_services.h"

namespace selfdoc {

class SwapUnit {
 public:
  SwapUnit(ProgramServices& programs, Process& process) : programs_(programs), process_(process) {}
  SwapUnit(const SwapUnit&) = delete;
  SwapUnit& operator=(const SwapUnit&) = delete;

  // Expanded memory may be used when a driver for it is present; 1 at load,
  // set to 1 again by the entry sequence.
  std::uint8_t useExpandedMemory = 1;
  std::int32_t swapSize = 0;     // bytes of the swapped region
  bool emsInUse = false;         // expanded-memory pages are held
  bool swapFileInUse = false;    // the swap file has been created
  std::uint16_t emsHandle = 0;
  BoundedString<80> swapFileName;

  // Sizes: an expanded-memory page, and a piece of the swap file.
  static constexpr std::size_t kPageSize = ExpandedMemory::kPageSize;
  static constexpr std::size_t kFilePiece = 32768;

  // The results of ExecSwapped besides the run's own: the image could not be
  // written out or the arena's pages given back, so nothing was run.
  static constexpr int kNotRun = 1;
  // The process ends with these when the viewer cannot be brought back.
  static constexpr int kExitArenaLost = 255;
  static constexpr int kExitFileReadBack = 254;
  static constexpr int kExitPageMapBack = 253;

  // The first byte of the swapped region: the arena's start.
  std::uintptr_t swapStart() const { return reinterpret_cast<std::uintptr_t>(programs_.arena.Start()); }

  // Given the top of the memory in use and the swap file's name, prepares the
  // swap area: expanded memory first, else the swap file when its file system
  // has more room than the image. True when the viewer can be swapped out.
  bool PrepareSwap(std::uintptr_t top, std::string_view name);

  // Runs the program with the viewer swapped out: 0 when it ran, kNotRun
  // when it was not run, else the code the start failed with. Ends the process
  // at once (no exit handler) when the image cannot be brought back.
  int ExecSwapped(std::string_view program, std::string_view commandLine);

  // Gives back the swap area held; nothing when none is.
  void ReleaseSwap();

  // Removes a swap file still held, from a signal handler.
  SignalSafeCall SignalSafeRelease() const { return programs_.swapFiles.RemovalInSignal(); }

 private:
  bool PrepareExpandedMemory();
  bool PrepareSwapFile(std::string_view name);
  bool WriteImageOut(bool& toExpandedMemory);
  void ReadImageBack(bool fromExpandedMemory);
  bool CopyThroughFrame(bool out);

  ProgramServices& programs_;
  Process& process_;
  std::unique_ptr<SwapFile> swapFile_;
};

// Starts the unit: registers its exit handlers. The ordinary one releases the
// swap area at a normal end and at exit(); the signal-safe one removes a swap
// file still held when a signal ends the process. The handler keeps the unit
// alive, so that it can run after whoever started the unit is gone.
void StartSwapUnit(const std::shared_ptr<SwapUnit>& unit, ExitChain& exits);

// The command tail a program gets: the first 126 characters of commandLine,
// split at blanks.
std::vector<std::string> CommandArguments(std::string_view commandLine);

}  // namespace selfdoc
