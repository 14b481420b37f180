#pragma once
// The printer on Windows, named by SELFDOC_PRINTER:
// - a device, a printer share or a file (by default LPT1, the first parallel
//   port; \\server\printer for a shared printer), opened once at start-up
//   and written from its end: a file that is not there is created (the
//   default device never is), one that is there keeps its text. A file this
//   printer created that nothing was printed to is removed when the reader
//   lets the printer go without printing (DropIfUnused);
// - "|" and a command line for the command interpreter that takes the job on
//   its standard input, started for each run as `cmd /d /s /c "COMMAND"` (so
//   that cmd takes the line as written, quotes and all) and given the end of
//   its input when the run ends. Its output is thrown away; it has no console
//   of its own and none of the viewer's, so it never reads the reader's keys.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/printer.h"
#include "platform/printer_setting.h"
#include "platform/windows/win32_files.h"

namespace selfdoc {

inline constexpr std::string_view kDefaultWindowsPrinter = "LPT1";

// The command line that has the interpreter run a printer command as written.
std::string PrinterCommandLine(std::string_view interpreter, std::string_view command);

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
  // A device or file: it is open. A command: the command interpreter can be
  // found (it runs its own commands, copy and type, as well as programs).
  bool Ready() override;
  bool Configured() const override { return setting_.configured; }
  void DropIfUnused() override;
  int StartRun() override;
  int Write(std::string_view bytes) override;
  using Printer::EndRun;
  // A cancelled job ends the command interpreter that runs the command.
  int EndRun(const std::function<bool()>& stopWaiting) override;
  std::string RunEndStatus() const override { return runEndStatus_; }

 private:
  bool IsCommand() const { return setting_.command; }
  std::string_view Command() const { return setting_.target; }

  PrinterSetting setting_;
  std::string pathVariable_;
  std::string pathExt_;
  std::string commandInterpreter_;
  Win32FileSystem files_;
  HANDLE device_ = INVALID_HANDLE_VALUE;
  bool created_ = false;  // this printer made the file device_ writes
  bool written_ = false;  // something was sent to the device or file
  HANDLE job_ = INVALID_HANDLE_VALUE;  // the command's standard input during a run
  HANDLE spooler_ = nullptr;
  std::string runEndStatus_;
};

}  // namespace selfdoc
