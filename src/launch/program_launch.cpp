/*
 * Runs the program a marker line names and brings the viewer back afterwards. RunMarkedProgram
 * parses the line, gives the screen and terminal away and calls RunProgram, which searches the
 * path and runs the program through the swap hooks or through PlainRun. The outcome comes back in
 * state.runResult, not as a return value: kRan leads to the pause on the program's screen, another
 * code to WriteReport. After HandOverTerminal, TakeTerminalBack must come before the viewer draws
 * again.
 */
#include "launch/program_launch.h"

#include <optional>
#include <string>

#include "launch/marker_parse.h"
#include "launch/marker_text.h"
#include "launch/shown_name.h"
#include "launch/swap_unit.h"
#include "platform/files.h"
#include "platform/path_search.h"
#include "platform/program_runner.h"
#include "screen/video.h"

namespace selfdoc {

namespace {

constexpr std::string_view kPressAnyKey = "Press any key.";
constexpr std::string_view kReturnPrompt = "Press any key to return to text viewer";
constexpr std::string_view kReturnAfterFailure = " - press any key to return to text viewer";
constexpr std::string_view kCut = "...";
constexpr int kReportRow = 10;

}  // namespace

// Shortens only the name, never the text around it. At a width of 80, " not found.  Press any
// key." takes 27 and the dots 3, so the last 50 bytes of a longer name stay. Sizes are unsigned:
// the std::min calls keep the subtractions from wrapping and give room 0 when the fixed text fills
// the row.
std::string FitReport(std::string_view before, std::string_view name, std::string_view after) {
  const std::size_t width = ScreenGrid::kColumns;
  std::string text(before);
  if (before.size() + name.size() + after.size() <= width) {
    text.append(name);
  } else {
    // The end of a name is where names differ (a path's last part).
    const std::size_t room = width - std::min(width, before.size() + after.size() + kCut.size());
    text.append(kCut);
    text.append(name.substr(name.size() - std::min(room, name.size())));
  }
  text.append(after);
  return text;
}

std::string PauseText(const ProgramEnding& ending) {
  if (ending.succeeded()) return std::string(kReturnPrompt);
  const bool exited = ending.signal == 0;
  const std::string status = ending.exitStatusText.empty() ? std::to_string(ending.exitStatus) : ending.exitStatusText;
  const std::string number = exited ? "Exit status " + status : "Ended by signal " + std::to_string(ending.signal);
  const std::string& name = exited ? ending.exitStatusName : ending.signalName;
  const std::string named = number + " (" + name + ")";
  // The name is dropped whole when the line would outgrow the row: at 80 columns the prompt takes
  // 41, which leaves 39 for the number and the name.
  if (!name.empty() && named.size() + kReturnAfterFailure.size() <= ScreenGrid::kColumns) {
    return named + std::string(kReturnAfterFailure);
  }
  return number + std::string(kReturnAfterFailure);
}

void ProgramLaunch::RunMarkedProgram(std::string_view line) {
  const ViewerState& s = viewer_.state();
  ViewerPort& port = viewer_.port();
  ProgramRunner& runner = port.programs().runner;

  const ParsedMarker marker = ParseMarker(line);
  state.noSwapRun = marker.noSwapRun;
  state.noPauseAfterRun = marker.noPauseAfterRun;
  // Checked before RestoreScreen, while the viewer still holds the screen, so this report needs no
  // terminal handover and no new set-up.
  if (marker.commandTooLong) {
    // Run cut short it would be another command than the one written.
    state.runResult = kCommandTooLong;
    port.FillRect({1, 1, ScreenGrid::kColumns, s.screenRows}, 7, 0, ' ');
    WriteReport(port, state.runResult, marker.program);
    port.GetKey();
    return;
  }
  viewer_.RestoreScreen();
  const std::string executing = ExecutingLine(marker.program.view());
  port.WriteLine(executing);
  runner.HandOverTerminal(executing);

  // The reports show the name as the document writes it; the file system
  // and the program take it in UTF-8.
  const TextEncoding encoding = viewer_.document().encoding();
  RunProgram(MarkerTextInUtf8(marker.program, encoding), MarkerTextInUtf8(marker.arguments, encoding),
             state.noSwapRun);

  // Without kRan there is no program screen to pause on: the terminal is taken back at once and
  // the report gets a blanked screen.
  if (state.runResult != run_code::kRan) {
    runner.TakeTerminalBack();
    port.FollowDisplaySize();
    viewer_.SetUpScreen();
    port.FillRect({1, 1, ScreenGrid::kColumns, s.screenRows}, 7, 0, ' ');
    WriteReport(port, state.runResult, marker.program);
    port.GetKey();
    return;
  }
  port.HideCursor();
  const ProgramEnding ending = runner.LastEnding();
  // A failure pauses even under "-P", so that it is seen.
  if (!state.noPauseAfterRun || !ending.succeeded()) {
    // Comes before TakeTerminalBack, so that the reader sees the program's output before the
    // viewer draws over it.
    runner.PauseOnProgramScreen(PauseText(ending), MakeAttr(14, 0));
  }
  runner.TakeTerminalBack();
  // The terminal may have changed its size while the program had it.
  port.FollowDisplaySize();
  viewer_.SetUpScreen();
  viewer_.DrawTitleAndStatus();
}

// The runner's codes and kCommandTooLong share one int and must stay distinct; a code without a
// branch of its own reads as "Cannot execute".
void ProgramLaunch::WriteReport(ViewerPort& port, int code, std::string_view name) {
  auto line = [&port](int row, std::string_view text) { port.WriteCentered(1, ScreenGrid::kColumns, row, 14, 0, text); };
  if (code == run_code::kNotFound) {
    line(kReportRow, FitReport("", name, " not found.  " + std::string(kPressAnyKey)));
  } else if (code == run_code::kNotEnoughMemory) {
    line(kReportRow, "Not enough memory to run program.");
    line(kReportRow + 1, "Consider increasing the availability of");
    line(kReportRow + 2, "either EMS memory or disk space on current drive.");
    line(kReportRow + 3, kPressAnyKey);
  } else if (code == kCommandTooLong) {
    line(kReportRow, "The command is longer than " + std::to_string(kMaxMarkerCommand) + " characters and is not run.");
    line(kReportRow + 1, kPressAnyKey);
  } else {
    line(kReportRow, FitReport("Cannot execute ", name, "   " + std::string(kPressAnyKey)));
  }
}

void ProgramLaunch::RunProgram(std::string_view program, std::string_view arguments, bool noSwap) {
  ViewerPort& port = viewer_.port();
  // A name without a "/" that the PATH does not hold is not run at all: run
  // as written, it would be the one in the current directory.
  const std::optional<std::string> path = FindOnPath(port.files(), program, SearchRule::kProgram,
                                                     port.environment().Variable("PATH"),
                                                     port.environment().Variable("PATHEXT"));
  if (!path) {
    state.runResult = run_code::kNotFound;
    return;
  }
  // Chosen even when noSwap is set; the condition below decides whether it is used.
  const std::string swapPath =
      ChooseSwapPath(port.files(), port.clock(), SwapRoot(port.environment(), port.files()), state.swapFileName,
                     &port.programs().swapFiles);
  // The hooks come as a set: only PrepareSwapHook is tested for null, so whoever sets it must set
  // the other two. When it is missing or returns false, the program runs without swapping.
  // ReleaseSwapHook belongs to a successful prepare and follows the run.
  if (!noSwap && hooks_.PrepareSwapHook && hooks_.PrepareSwapHook(port.programs().arena.Top(), swapPath)) {
    state.runResult = static_cast<std::uint16_t>(hooks_.ExecSwappedHook(*path, arguments));
    hooks_.ReleaseSwapHook();
    return;
  }
  PlainRun(*path, arguments);
}

void ProgramLaunch::PlainRun(std::string_view program, std::string_view arguments) {
  const int code = viewer_.port().programs().runner.Run(program, CommandArguments(arguments));
  state.runResult = static_cast<std::uint16_t>(code);
}

}  // namespace selfdoc
