#pragma once
// Running the program a marker line names: the parse, the terminal given to
// the program and taken back, the search for the program (as a shell finds
// it), the swap file's place and name, the run with the viewer swapped out
// (through the swap hooks) or beside it, and the report of a run that could
// not start or the pause after one that ran, which tells how it ended.

#include <cstdint>
#include <string>
#include <string_view>

#include "launch/swap_hooks.h"
#include "launch/swap_place.h"
#include "platform/bounded_string.h"
#include "platform/program_runner.h"
#include "viewer/viewer.h"

namespace selfdoc {

// The run result of a marker whose command is longer than the viewer runs.
inline constexpr std::uint16_t kCommandTooLong = 206;

// A report line of before, name and after that fits the screen's width: a
// name too long for it shows its end behind "...", and after stays whole.
std::string FitReport(std::string_view before, std::string_view name, std::string_view after);

// The pause line after a program that ran: the plain prompt when it
// succeeded, else its exit status or its signal first.
std::string PauseText(const ProgramEnding& ending);

struct LaunchState {
  bool noSwapRun = false;        // "-S" of the marker last run
  bool noPauseAfterRun = false;  // "-P"
  // 0: the program ran; 2: not found; 8: not enough memory; kCommandTooLong;
  // else it did not start, for the reason the code names (run_code).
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
  // Finds program (as the marker wrote it) as a shell would and runs it;
  // sets runResult (2 when it is not found, and then nothing runs).
  void RunProgram(std::string_view program, std::string_view arguments, bool noSwap);
  // Runs program with the viewer staying in memory; sets runResult.
  void PlainRun(std::string_view program, std::string_view arguments);

  // The report lines of a run that failed with code, the name as written.
  static void WriteReport(ViewerPort& port, int code, std::string_view name);

 private:
  Viewer& viewer_;
  const SwapHooks& hooks_;
};

}  // namespace selfdoc
