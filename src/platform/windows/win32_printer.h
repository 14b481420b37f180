#pragma once
// The printer on Windows, named by SELFDOC_PRINTER:
// - a device, a printer share or a file (by default LPT1, the first parallel
//   port; \\server\printer for a shared printer), opened once at start-up
//   and written from its end: a file that is not there is created (the
//   default device never is), one that is there keeps its text;
// - "|" and a command line for the command interpreter that takes the job on
//   its standard input, started for each run and given the end of its input
//   when the run ends. Its output is thrown away.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace selfdoc {

inline constexpr std::string_view kDefaultWindowsPrinter = "LPT1";

class Win32Printer final : public Printer {
 public:
  // setting: SELFDOC_PRINTER, nullopt when not set; the PATH, PATHEXT and
  // ComSpec a command is found and run with.
  Win32Printer(std::optional<std::string> setting, std::string pathVariable, std::string pathExt,
               std::string commandInterpreter);
  ~Win32Printer() override;
  Win32Printer(const Win32Printer&) = delete;
  Win32Printer& operator=(const Win32Printer&) = delete;

  void Open() override;
  // A device or file: it is open. A command: its program can be found.
  bool Ready() override;
  int StartRun() override;
  int Write(std::string_view bytes) override;
  using Printer::EndRun;
  // A cancelled job ends the command interpreter that runs the command.
  int EndRun(const std::function<bool()>& stopWaiting) override;
  std::string RunEndStatus() const override { return runEndStatus_; }

 private:
  bool IsCommand() const { return !target_.empty() && target_.front() == '|'; }
  std::string_view Command() const { return std::string_view(target_).substr(1); }

  bool mayCreate_;
  std::string target_;
  std::string pathVariable_;
  std::string pathExt_;
  std::string commandInterpreter_;
  HANDLE device_ = INVALID_HANDLE_VALUE;
  HANDLE job_ = INVALID_HANDLE_VALUE;  // the command's standard input during a run
  HANDLE spooler_ = nullptr;
  std::string runEndStatus_;
};

}  // namespace selfdoc
