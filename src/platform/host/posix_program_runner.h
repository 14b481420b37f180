#pragma once
// Running a program on the host: fork and exec (never a shell), the child in
// its own process group in the foreground of the terminal, the viewer
// ignoring SIGINT and SIGQUIT while it waits. An exec failure comes back to
// the parent through a close-on-exec pipe as its errno, and is told as the
// run codes: 2 not found, 8 not enough memory, 5 access denied, 11 bad
// format, any other error as its own number. A program that ran is told by
// its exit status or the signal that ended it.
//
// A signal that ends the viewer while a program runs ends the program first
// (EndProgramFromSignal): the viewer must not leave a child behind that
// writes over the shell's screen later.

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/terminal_session.h"
#include "platform/program_runner.h"

namespace selfdoc {

// The run code for an errno of a failed fork or exec.
int RunCodeOf(int error);

class PosixProgramRunner final : public ProgramRunner {
 public:
  explicit PosixProgramRunner(TerminalSession& session) : session_(session) {}

  void HandOverTerminal(std::string_view firstLine) override;
  int Run(std::string_view path, const std::vector<std::string>& arguments) override;
  ProgramEnding LastEnding() const override { return lastEnding_; }
  void PauseOnProgramScreen(std::string_view text, TextAttr attr) override;
  void TakeTerminalBack() override;

  // From the handler of a signal that ends the viewer (async-signal-safe):
  // the running program's process group gets SIGTERM or SIGHUP as the viewer
  // did (SIGTERM for any other signal), a little time to end, and then
  // SIGKILL; the terminal's foreground goes back to the viewer. Nothing when
  // no program runs.
  static void EndProgramFromSignal(int signalNumber) noexcept;

  // How long EndProgramFromSignal waits for the program before SIGKILL.
  static constexpr int kGraceMilliseconds = 1000;

 private:
  void WriteToTerminal(std::string_view bytes) const;
  // Reads one key press (the whole burst of bytes it sends) in raw mode.
  void ReadOneKey() const;

  TerminalSession& session_;
  ProgramEnding lastEnding_;
};

}  // namespace selfdoc
