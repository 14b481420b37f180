#pragma once
// The printer of this host, named by the SELFDOC_PRINTER setting:
// - a device or file path (by default /dev/lp0, the first parallel port),
//   opened when printing is first asked for and written from its end: a file
//   that is not there is created then, one that is there keeps its text. The
//   default device, anything under /dev and a symbolic link that leads
//   nowhere are never created: a missing device is a printer not ready.
//   A file this printer created that nothing was printed to is removed when
//   the reader lets the printer go without printing (DropIfUnused);
// - "|" and a shell command line that takes the job on its standard input
//   (for example "|lp -o raw"), run by /bin/sh -c for each run and given the
//   end of its input when the run ends, so that one run is one print job. Its
//   output is thrown away; it runs in a process group of its own, which a
//   cancelled job ends.
// A pipe whose reader has gone fails its writes; it never ends the program.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/posix_files.h"
#include "platform/printer.h"
#include "platform/printer_setting.h"

namespace selfdoc {

inline constexpr std::string_view kDefaultPrinterDevice = "/dev/lp0";
// The shell that runs a printer command.
inline constexpr std::string_view kPrinterShell = "/bin/sh";

class PosixPrinter final : public Printer {
 public:
  // setting: the value of SELFDOC_PRINTER, nullopt when it is not set.
  // pathVariable: the PATH a spooler command is looked for along (nullopt
  // when it is not set).
  PosixPrinter(std::optional<std::string> setting, std::optional<std::string> pathVariable);
  ~PosixPrinter() override;
  PosixPrinter(const PosixPrinter&) = delete;
  PosixPrinter& operator=(const PosixPrinter&) = delete;

  void Open() override;
  // A parallel port: its status lines, as the PC's printer status reads them,
  // say not busy, selected, paper present and no error. Another device or a
  // file: it is open. A command: the shell is there, and so is the program
  // its first word names, where that is a program (not a word the shell
  // acts on itself: `exit 3`, `exec cat > f`, `LC_ALL=C cat > f`).
  bool Ready() override;
  bool Configured() const override { return setting_.configured; }
  void DropIfUnused() override;
  int StartRun() override;
  int Write(std::string_view bytes) override;
  int WriteOrStop(std::string_view bytes, const std::function<bool()>& stopWaiting) override;
  using Printer::EndRun;
  int EndRun(const std::function<bool()>& stopWaiting) override;
  std::string RunEndStatus() const override { return runEndStatus_; }

 private:
  bool IsCommand() const { return setting_.command; }
  // The job's command is ended at once (the reader cancelled the job).
  void EndCancelledJob();
  std::string_view Command() const { return setting_.target; }

  PrinterSetting setting_;
  std::optional<std::string> pathVariable_;
  PosixFileSystem files_;
  int deviceFd_ = -1;
  bool created_ = false;  // this printer made the file that deviceFd_ writes
  bool written_ = false;  // something was sent to the device or file
  int jobFd_ = -1;        // the spooler's standard input during a run
  pid_t spooler_ = -1;
  std::string runEndStatus_;  // of the last run's command, when it ended badly
};

// The PC printer status byte (bit 7 not busy, 5 out of paper, 4 selected,
// 3 I/O error) made from the Linux parallel-port status lines.
int PcPrinterStatus(int portStatus);
// (status AND B8h) = 90h: not busy, selected, paper present, no error.
bool PcPrinterStatusReady(int pcStatus);

// The program a shell command line starts is there: its first word, where
// that names a program and not something the shell does itself (a reserved
// word, a built-in command, an assignment, a quoted or expanded word), is an
// executable file found by the programs' rule along pathVariable. A line with
// nothing to run is never ready.
bool CommandCanBeFound(FileSystem& files, std::string_view commandLine, const std::optional<std::string>& pathVariable);

}  // namespace selfdoc
