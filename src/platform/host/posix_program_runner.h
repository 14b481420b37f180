#pragma once
// Running a program on the host: fork and exec (never a shell), the child in
// its own process group in the foreground of the terminal, the viewer
// ignoring SIGINT and SIGQUIT while it waits. An exec failure comes back to
// the parent through a close-on-exec pipe as its errno, and is told as the
// run codes: 2 not found, 8 not enough memory, 5 access denied, 11 bad
// format, any other error as its own number.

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
  void PauseOnProgramScreen(std::string_view text, TextAttr attr) override;
  void TakeTerminalBack() override;

 private:
  void WriteToTerminal(std::string_view bytes) const;
  // Reads one key press (the whole burst of bytes it sends) in raw mode.
  void ReadOneKey() const;

  TerminalSession& session_;
};

}  // namespace selfdoc
