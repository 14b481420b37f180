#include "platform/host/posix_process.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

#include "platform/signal_actions.h"

namespace selfdoc {

namespace {

// The one chain the signal handler and the atexit handler reach. Taken with an
// exchange so that only one of the ends runs it.
std::atomic<ExitChain*> activeChain{nullptr};
std::atomic<bool> atexitRegistered{false};
// Where the signal handler runs when the stack itself has overflowed.
alignas(16) char alternateStack[64 * 1024];
std::atomic<ExitChainWiring::SignalRestore> signalRestore{nullptr};
static_assert(std::atomic<ExitChain*>::is_always_lock_free &&
                  std::atomic<ExitChainWiring::SignalRestore>::is_always_lock_free,
              "the signal handler reads these");

void RunActiveChain() {
  if (ExitChain* chain = activeChain.exchange(nullptr)) RunExitChain(*chain);
}

void OnExit() { RunActiveChain(); }

// Only async-signal-safe calls from here on: the terminal's prepared restore
// bytes, the chain's signal-safe handlers, and the signal again. The ordinary
// handlers do not run: the process dies before they could matter, and what
// they call (stdio, the allocator) may be in the middle of the work the
// signal interrupted.
void OnSignal(int signalNumber) {
  // The handler runs with all the ending signals blocked (sa_mask), so the chain
  // cannot be entered twice from here.
  if (const ExitChainWiring::SignalRestore restore = signalRestore.load()) restore(signalNumber);
  if (ExitChain* chain = activeChain.exchange(nullptr)) chain->RunSignalSafe();
  RaiseWithDefaultAction(signalNumber);
}

}  // namespace

sigset_t EndingSignals() { return EndingSignalList().Set(); }

void RunExitChain(ExitChain& chain) {
  const sigset_t held = EndingSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  chain.RunAll();
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

ExitChainWiring::ExitChainWiring(ExitChain& chain, SignalRestore onSignal) {
  ExitChain* expected = nullptr;
  if (!activeChain.compare_exchange_strong(expected, &chain)) {
    throw std::logic_error("the exit chain is already wired to the process");
  }
  signalRestore = onSignal;
  if (!atexitRegistered.exchange(true)) std::atexit(OnExit);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_mask = signals_.Set();
  // A crash from running out of stack still finds room to give back.
  action.sa_flags = SA_ONSTACK;
  // One call a signal: installed and the old action read at once, with the
  // signals held meanwhile, so that one the parent ignores is put back to
  // ignored (which also drops it, were it pending) before it could reach us.
  const sigset_t held = signals_.Set();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    const int signalNumber = signals_.begin()[i];
    installed_[i] = sigaction(signalNumber, &action, &previous_[i]) == 0;
    if (installed_[i] && previous_[i].sa_handler == SIG_IGN) {
      sigaction(signalNumber, &previous_[i], nullptr);  // left ignored, as the parent asked
      installed_[i] = false;
    }
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  alternateStackSet_ = sigaltstack(&stack, &previousStack_) == 0;
}

ExitChainWiring::~ExitChainWiring() {
  RunActiveChain();
  if (alternateStackSet_) sigaltstack(&previousStack_, nullptr);
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    if (installed_[i]) sigaction(signals_.begin()[i], &previous_[i], nullptr);
  }
  signalRestore = nullptr;
}

void PosixProcess::Exit(int code) {
  RunExitChain(chain_);
  std::exit(code);
}

void PosixProcess::ExitAtOnce(int code) { _exit(code); }

void PosixProcess::Suspend() { kill(0, SIGTSTP); }

}  // namespace selfdoc
