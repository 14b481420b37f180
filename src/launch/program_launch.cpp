#include "launch/program_launch.h"

#include <optional>
#include <string>
#include <vector>

#include "launch/marker_parse.h"
#include "launch/shown_name.h"
#include "launch/swap_unit.h"
#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/program_runner.h"
#include "screen/video.h"

namespace selfdoc {

namespace {

constexpr std::string_view kPressAnyKey = "Press any key.";
constexpr std::string_view kReturnPrompt = "Press any key to return to text viewer";
constexpr int kReportRow = 10;

std::string SmallLetters(std::string_view name) {
  std::string small(name);
  for (char& c : small) c = AsciiLower(c);
  return small;
}

// A case-sensitive host: each name as written, then in small letters.
std::vector<std::string> Spellings(std::string_view name) {
  std::vector<std::string> spellings{std::string(name)};
  if (std::string small = SmallLetters(name); small != name) spellings.push_back(std::move(small));
  return spellings;
}

}  // namespace

void ProgramLaunch::RunMarkedProgram(std::string_view line) {
  const ViewerState& s = viewer_.state();
  Screen& screen = viewer_.screen();
  ProgramRunner& runner = viewer_.services().programs.runner;

  const ParsedMarker marker = ParseMarker(line);
  state.noSwapRun = marker.noSwapRun;
  state.noPauseAfterRun = marker.noPauseAfterRun;
  viewer_.RestoreScreen();
  const std::string executing = ExecutingLine(marker.program.view());
  screen.console.WriteLine(executing);
  runner.HandOverTerminal(executing);

  RunProgram(marker.writtenProgram, marker.arguments, state.noSwapRun);

  if (state.runResult != run_code::kRan) {
    runner.TakeTerminalBack();
    screen.keyboard.FollowDisplaySize();
    viewer_.SetUpScreen();
    screen.windows.FillRect({1, 1, ScreenGrid::kColumns, s.screenRows}, 7, 0, ' ');
    WriteReport(screen.video, state.runResult, marker.program);
    screen.keyboard.GetKey();
    return;
  }
  screen.windows.HideCursor();
  if (!state.noPauseAfterRun) runner.PauseOnProgramScreen(kReturnPrompt, MakeAttr(14, 0));
  runner.TakeTerminalBack();
  // The terminal may have changed its size while the program had it.
  screen.keyboard.FollowDisplaySize();
  viewer_.SetUpScreen();
  viewer_.DrawTitleAndStatus();
}

void ProgramLaunch::WriteReport(Video& video, int code, std::string_view name) {
  auto line = [&video](int row, std::string_view text) { video.WriteCentered(1, ScreenGrid::kColumns, row, 14, 0, text); };
  if (code == run_code::kNotFound) {
    line(kReportRow, std::string(name) + " not found.  " + std::string(kPressAnyKey));
  } else if (code == run_code::kNotEnoughMemory) {
    line(kReportRow, "Not enough memory to run program.");
    line(kReportRow + 1, "Consider increasing the availability of");
    line(kReportRow + 2, "either EMS memory or disk space on current drive.");
    line(kReportRow + 3, kPressAnyKey);
  } else {
    line(kReportRow, "Cannot execute " + std::string(name) + "   " + std::string(kPressAnyKey));
  }
}

std::optional<std::string> ProgramLaunch::FindProgram(std::string_view program) {
  FileSystem& files = viewer_.services().files;
  for (const std::string& name : Spellings(program)) {
    if (files.FindFirst(name)) return name;
  }
  const std::optional<std::string> pathVariable = viewer_.services().environment.Variable("PATH");
  const std::string list = PathSearchList(pathVariable.value_or(""));
  std::vector<std::string> names = Spellings(program);
  if (program.find('.') == std::string_view::npos) {
    for (const std::string_view extension : {".com", ".exe"}) {
      for (const std::string& name : Spellings(program)) names.push_back(name + std::string(extension));
    }
  }
  for (const std::string& name : names) {
    if (const std::optional<std::string> found = SearchFile(files, name, list)) return files.FullPath(*found);
  }
  return std::nullopt;
}

void ProgramLaunch::RunProgram(std::string_view program, std::string_view arguments, bool noSwap) {
  // An empty name is never found.
  if (program.empty()) {
    state.runResult = run_code::kNotFound;
    return;
  }
  std::string path(program);
  if (const std::optional<std::string> found = FindProgram(program)) {
    path = *found;
  } else {
    state.runResult = run_code::kNotFound;  // the run below tells its own result
  }

  Services& services = viewer_.services();
  const std::string swapPath =
      ChooseSwapPath(services.files, services.clock, SwapRoot(services.environment, services.files), state.swapFileName,
                     &services.programs.swapFiles);
  if (!noSwap && hooks_.PrepareSwapHook && hooks_.PrepareSwapHook(services.programs.arena.Top(), swapPath)) {
    state.runResult = static_cast<std::uint16_t>(hooks_.ExecSwappedHook(path, arguments));
    hooks_.ReleaseSwapHook();
    return;
  }
  PlainRun(path, arguments);
}

void ProgramLaunch::PlainRun(std::string_view program, std::string_view arguments) {
  const int code = viewer_.services().programs.runner.Run(program, CommandArguments(arguments));
  state.runResult = static_cast<std::uint16_t>(code);
}

}  // namespace selfdoc
