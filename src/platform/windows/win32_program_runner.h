#pragma once
// Running another program in the viewer's console. The console is given
// back as the reader had it (modes, cells, cursor) and its window cleared
// for the program, which starts with CreateProcessW in the same console and
// is waited for; meanwhile Ctrl-C and Ctrl-Break are the program's alone.
// A batch file runs through the command interpreter, with no argument (nor
// a path) it would act on; the command interpreter named as the program
// gets its arguments as written.

#include <windows.h>

#include "platform/environment.h"
#include "platform/program_runner.h"
#include "platform/windows/console_session.h"
#include "platform/windows/win32_process.h"

namespace selfdoc {

// The run code (platform/program_runner.h) for a Win32 error number.
int RunCodeOfWin32Error(DWORD error);

// How a program that exited with code ended, as Windows writes it: a status
// code in hex with the system's name for it (exit_status_text.h).
ProgramEnding EndingOfExitCode(DWORD code);

// Starts command line (UTF-8) with its standard handles as given (or the
// console's when null) and waits for it; the Win32 error, 0 when it ran.
// exitCode: the program's, when asked for.
DWORD RunAndWait(const std::string& application, const std::string& commandLine, HANDLE input = nullptr,
                 HANDLE output = nullptr, DWORD* exitCode = nullptr);

class Win32ProgramRunner final : public ProgramRunner {
 public:
  Win32ProgramRunner(ConsoleSession& session, Win32ExitWiring& wiring, HANDLE input, const Environment& environment);

  void HandOverTerminal(std::string_view firstLine) override;
  int Run(std::string_view path, const std::vector<std::string>& arguments) override;
  // A program ends by its exit code on Windows (an exception's number too).
  ProgramEnding LastEnding() const override { return lastEnding_; }
  void PauseOnProgramScreen(std::string_view text, TextAttr attr) override;
  void TakeTerminalBack() override;

 private:
  void ClearWindow();
  void ReadOneKey();

  ConsoleSession& session_;
  Win32ExitWiring& wiring_;
  HANDLE input_;
  const Environment& environment_;
  ProgramEnding lastEnding_;
};

}  // namespace selfdoc
