#pragma once
// Two things done with signals in more than one place: ignoring a few while a
// child has the terminal, and ending the process by a signal so that its
// parent sees which.

#include <csignal>
#include <cstddef>

namespace selfdoc {

// Ignores the signals of the list while it lives; the actions before come
// back when it ends.
template <std::size_t N>
class IgnoredSignals {
 public:
  explicit IgnoredSignals(const int (&signals)[N]) : signals_(signals) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < N; ++i) sigaction(signals_[i], &ignore, &before_[i]);
  }
  ~IgnoredSignals() {
    for (std::size_t i = 0; i < N; ++i) sigaction(signals_[i], &before_[i], nullptr);
  }
  IgnoredSignals(const IgnoredSignals&) = delete;
  IgnoredSignals& operator=(const IgnoredSignals&) = delete;

 private:
  const int (&signals_)[N];
  struct sigaction before_[N] {};
};

// Ends the process by signalNumber with its default action, even where it
// is blocked or handled; async-signal-safe.
inline void RaiseWithDefaultAction(int signalNumber) {
  std::signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signalNumber);
}

}  // namespace selfdoc
