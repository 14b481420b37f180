#pragma once
// The printer: a byte stream that reaches the printer unchanged (code page 437
// and control codes as they are), each write passed on at once. The device is
// opened when the reader first asks to print, not before: a viewer that never
// prints never touches it. Everything written between StartRun and EndRun is
// one print job.

#include <functional>
#include <string>
#include <string_view>

namespace selfdoc {

class Printer {
 public:
  virtual ~Printer() = default;
  // Before a print run is asked about; again later does nothing once it is
  // open. A printer that cannot be opened is not ready.
  virtual void Open() = 0;
  // Busy, deselected, out of paper, in error or not there: false.
  virtual bool Ready() = 0;
  // The reader named this printer (SELFDOC_PRINTER); false for the host's
  // default device.
  virtual bool Configured() const = 0;
  // The reader asked to print and then printed nothing: a file the printer
  // created when it was opened is removed again (and opened anew at the next
  // Open); a file or device that was there, or one printed to, stays.
  virtual void DropIfUnused() = 0;
  // Result codes as for files (0 = success).
  virtual int StartRun() = 0;
  virtual int Write(std::string_view bytes) = 0;
  // As Write, in a run the reader may cancel: while the job's command takes
  // the bytes slower than they come (its pipe is full), stopWaiting is asked
  // every few milliseconds; when it says yes, the command is ended as EndRun
  // ends a cancelled job, and that is no failure. A printer that never holds
  // a write back writes as Write does.
  virtual int WriteOrStop(std::string_view bytes, const std::function<bool()>& /*stopWaiting*/) {
    return Write(bytes);
  }
  // Ends the run. While the job's command is still at work, stopWaiting is
  // asked every few milliseconds; when it says yes, the command is ended (the
  // reader cancelled the job), and that is no failure.
  virtual int EndRun(const std::function<bool()>& stopWaiting) = 0;
  int EndRun() { return EndRun({}); }
  // After an EndRun that failed because the job's command ended badly: how
  // it ended, for the reader ("exit status 1", "signal 9"); empty otherwise.
  virtual std::string RunEndStatus() const = 0;
};

}  // namespace selfdoc
