#pragma once
// Running the program a marker line names: the parse, the terminal given to
// the program and taken back, the search for the program, the swap file's
// place and name, the run with the viewer swapped out (through the swap
// hooks) or beside it, and the report of a failed run or the pause after one
// that ran.

#include <cstdint>
#include <string_view>

#include "launch/swap_hooks.h"
#include "launch/swap_place.h"
#include "platform/bounded_string.h"
#include "viewer/viewer.h"

namespace selfdoc {

struct LaunchState {
  bool noSwapRun = false;        // "-S" of the marker last run
  bool noPauseAfterRun = false;  // "-P"
  // 0: the program ran; 2: not found; 8: not enough memory; else it did not
  // start, for the reason the code names (run_code).
  std::uint16_t runResult = 0;
  // Its digit stays moved on for the later runs.
  SwapFileName swapFileName{kFirstSwapFileName};
};

class ProgramLaunch {
 public:
  ProgramLaunch(Viewer& viewer, const SwapHooks& hooks) : viewer_(viewer), hooks_(hooks) {}
  ProgramLaunch(const ProgramLaunch&) = delete;
  ProgramLaunch& operator=(const ProgramLaunch&) = delete;

  LaunchState state;

  // Runs the program line's marker names and sets runResult; the caller
  // redraws the text window afterwards.
  void RunMarkedProgram(std::string_view line);
  // Finds program (as the marker wrote it) and runs it; sets runResult.
  void RunProgram(std::string_view program, std::string_view arguments, bool noSwap);
  // Runs program with the viewer staying in memory; sets runResult.
  void PlainRun(std::string_view program, std::string_view arguments);

  // The report lines of a run that failed with code, the name as parsed.
  static void WriteReport(Video& video, int code, std::string_view name);

 private:
  // The full path of program found in the current directory or along the
  // PATH, or program itself when it lies in the current directory as written.
  std::optional<std::string> FindProgram(std::string_view program);

  Viewer& viewer_;
  const SwapHooks& hooks_;
};

}  // namespace selfdoc
