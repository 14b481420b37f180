#pragma once
// Ending the process on the host, and the connection of the exit chain to every
// end of the process: a normal end (the wiring going out of scope at the end of
// main), exit() from anywhere, and every signal whose default action ends the
// process, the crashes and the real-time signals included (which run only the
// chain's signal-safe handlers).

#include <csignal>
#include <cstddef>

#include "platform/exit_chain.h"
#include "platform/process.h"
#include "platform/signal_actions.h"

namespace selfdoc {

// While it lives, the chain runs once at whichever end comes first. On one of
// the ending signals only the chain's signal-safe handlers run, and then the
// signal is raised again with its default action, so that the exit status
// still shows the signal. A signal that was ignored when the wiring began
// (nohup) stays ignored. One wiring at a time: a second one is a programming
// error.
//
// Declare it after everything its handlers use, so that it is gone (and the
// chain has run) before they are.
class ExitChainWiring {
 public:
  // Called first when a signal ends the process, with its number, before the
  // chain's signal-safe handlers; it must be async-signal-safe. A program
  // still running is ended and the terminal given back here with plain
  // writes, since the chain's ordinary handlers (which may use stdio and the
  // allocator) do not run in a signal.
  using SignalRestore = void (*)(int signalNumber) noexcept;

  explicit ExitChainWiring(ExitChain& chain, SignalRestore onSignal = nullptr);
  // The normal end: runs the chain, then gives the signals their old actions.
  ~ExitChainWiring();
  ExitChainWiring(const ExitChainWiring&) = delete;
  ExitChainWiring& operator=(const ExitChainWiring&) = delete;

 private:
  EndingSignalList signals_;
  struct sigaction previous_[EndingSignalList::kCapacity] {};
  bool installed_[EndingSignalList::kCapacity] {};
  stack_t previousStack_{};
  bool alternateStackSet_ = false;
};

// The signals the wiring takes, as a set.
sigset_t EndingSignals();

// Runs the chain with the ending signals held back, so that a signal arriving
// meanwhile cannot run it a second time in the middle; a held signal is taken
// afterwards and ends the process by its default action.
void RunExitChain(ExitChain& chain);

class PosixProcess final : public Process {
 public:
  explicit PosixProcess(ExitChain& chain) : chain_(chain) {}
  // Runs the chain, then exits with code (stdio buffers are flushed).
  [[noreturn]] void Exit(int code) override;
  // _exit: no exit handler, no stdio flush.
  [[noreturn]] void ExitAtOnce(int code) override;
  // SIGTSTP to the whole process group (a program that ran this one waits
  // in the same job); the terminal session gives the terminal back before the
  // stop and takes it again after.
  void Suspend() override;

 private:
  ExitChain& chain_;
};

}  // namespace selfdoc
