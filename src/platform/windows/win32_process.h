#pragma once
// Ending the process on Windows, and the connection of the exit chain and
// the console's restore to every end: a normal end (the wiring going out of
// scope), exit() from anywhere, the console's control events and a crash.
//
// The console's control handler runs on a thread of its own:
// - Ctrl-Break is noted for the key source (as Ctrl-C is on a terminal)
//   and wakes its wait; while a program runs it is the program's alone;
// - Ctrl-C comes as a key while the viewer reads keys, but a console that
//   sends it as an event (Wine's in a terminal) has it taken as Ctrl-Break
//   too; while a program runs it is the program's alone;
// - closing the window, logging off and shutting down give the console back,
//   run the chain's signal-safe handlers and end the process, before the
//   system would end it;
// - an unhandled exception gives the console back and then takes its course.

#include <windows.h>

#include <atomic>
#include <functional>

#include "platform/exit_chain.h"
#include "platform/process.h"

namespace selfdoc {

class Win32ExitWiring {
 public:
  // restore: gives the console back; called from the control thread and
  // after a crash as well, so it must be safe to call at any time and twice.
  using Restore = void (*)() noexcept;

  Win32ExitWiring(ExitChain& chain, Restore restore);
  ~Win32ExitWiring();
  Win32ExitWiring(const Win32ExitWiring&) = delete;
  Win32ExitWiring& operator=(const Win32ExitWiring&) = delete;

  // Signalled at Ctrl-Break; TakeBreak clears it.
  HANDLE breakEvent() const { return breakEvent_; }
  bool TakeBreak();
  bool BreakPending() const;
  // While a program runs, Ctrl-C and Ctrl-Break are left to it.
  void SetProgramRunning(bool running);

 private:
  HANDLE breakEvent_;
};

class Win32Process final : public Process {
 public:
  explicit Win32Process(ExitChain& chain) : chain_(chain) {}
  [[noreturn]] void Exit(int code) override;
  [[noreturn]] void ExitAtOnce(int code) override;
  // A console has no job control: there is nothing to stop. The display is
  // drawn anew all the same, as after a stop (onSuspend notes the resize).
  void Suspend() override;
  void SetSuspendNote(std::function<void()> onSuspend) { onSuspend_ = std::move(onSuspend); }

 private:
  ExitChain& chain_;
  std::function<void()> onSuspend_;
};

}  // namespace selfdoc
