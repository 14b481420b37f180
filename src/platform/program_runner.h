#pragma once
// Running another program with the terminal handed to it. The viewer hands
// the terminal over, runs one program, may pause on the screen the program
// left, and takes the terminal back.

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_grid.h"

namespace selfdoc {

// Why a program could not be started. Other host errors come as their own
// numbers; 0 means the program ran (how it ended: ProgramEnding).
namespace run_code {
inline constexpr int kRan = 0;
inline constexpr int kNotFound = 2;
inline constexpr int kAccessDenied = 5;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kBadFormat = 11;
}  // namespace run_code

// How the program of the last run that started ended.
struct ProgramEnding {
  int exitStatus = 0;  // when it exited
  int signal = 0;      // when a signal ended it: its number, else 0
  std::string signalName;  // the host's description of the signal ("Killed")
  // The host's own writing of exitStatus where it has one (Windows writes a
  // status code in hex: "0xC000013A"), and the status's name; empty: decimal.
  std::string exitStatusText = {};
  std::string exitStatusName = {};
  bool succeeded() const { return signal == 0 && exitStatus == 0; }
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;

  // Gives the terminal to the programs about to run: the viewer's screen is
  // given back, the shell's screen cleared and firstLine (code page 437
  // text) written at its top, each character as the screen shows it.
  // The grid is not shown until TakeTerminalBack.
  virtual void HandOverTerminal(std::string_view firstLine) = 0;

  // Starts the program at path (as given: no shell, no search) with arguments
  // after its name, in the foreground of the terminal, and waits for it to
  // end. The run's code (run_code).
  virtual int Run(std::string_view path, const std::vector<std::string>& arguments) = 0;

  // How the program of the last Run that answered run_code::kRan ended.
  virtual ProgramEnding LastEnding() const = 0;

  // On the screen the program left: text centred on the bottom row in attr,
  // then a wait for one key pressed after it shows (keys typed while the
  // program ran are dropped first).
  virtual void PauseOnProgramScreen(std::string_view text, TextAttr attr) = 0;

  // Takes the terminal back for the viewer: full screen again, to be drawn
  // anew at the next present, at the terminal's size as it is now.
  virtual void TakeTerminalBack() = 0;
};

}  // namespace selfdoc
