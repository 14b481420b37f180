#pragma once
// The printer of this host, named by the SELFDOC_PRINTER setting:
// - a device or file path (by default /dev/lp0, the first parallel port),
//   opened when printing is first asked for and written from its end: a file
//   that is not there is created then, one that is there keeps its text. The
//   default device, anything under /dev and a symbolic link that leads
//   nowhere are never created: a missing device is a printer not ready;
// - "|" and a command that takes the job on its standard input (for example
//   "|lp -o raw"), started for each run and given the end of its input when the
//   run ends, so that one run is one print job. Its output is thrown away;
//   it runs in a process group of its own, which a cancelled job ends.
// A pipe whose reader has gone fails its writes; it never ends the program.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace selfdoc {

inline constexpr std::string_view kDefaultPrinterDevice = "/dev/lp0";

class PosixPrinter final : public Printer {
 public:
  // setting: the value of SELFDOC_PRINTER, nullopt when it is not set.
  // pathVariable: the PATH a spooler command is looked for along.
  PosixPrinter(std::optional<std::string> setting, std::string pathVariable);
  ~PosixPrinter() override;
  PosixPrinter(const PosixPrinter&) = delete;
  PosixPrinter& operator=(const PosixPrinter&) = delete;

  void Open() override;
  // A parallel port: its status lines, as the PC's printer status reads them,
  // say not busy, selected, paper present and no error. Another device or a
  // file: it is open. A command: it can be found.
  bool Ready() override;
  int StartRun() override;
  int Write(std::string_view bytes) override;
  using Printer::EndRun;
  int EndRun(const std::function<bool()>& stopWaiting) override;
  std::string RunEndStatus() const override { return runEndStatus_; }

 private:
  bool IsCommand() const { return !target_.empty() && target_.front() == '|'; }
  std::string_view Command() const { return std::string_view(target_).substr(1); }

  bool mayCreate_;  // named by the setting, not the default device
  std::string target_;
  std::string pathVariable_;
  int deviceFd_ = -1;
  int jobFd_ = -1;  // the spooler's standard input during a run
  pid_t spooler_ = -1;
  std::string runEndStatus_;  // of the last run's command, when it ended badly
};

// The PC printer status byte (bit 7 not busy, 5 out of paper, 4 selected,
// 3 I/O error) made from the Linux parallel-port status lines.
int PcPrinterStatus(int portStatus);
// (status AND B8h) = 90h: not busy, selected, paper present, no error.
bool PcPrinterStatusReady(int pcStatus);

// The program a shell command line starts (its first word) is an executable
// file: a path with a slash as it stands, else along the colon-separated path.
bool CommandCanBeFound(std::string_view commandLine, std::string_view pathVariable);

}  // namespace selfdoc
