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

// Every signal whose default action ends the process (SIGKILL aside, which
// nothing can take): the plain ones, the crashes and the real-time ones,
// whose range is known only when the program runs.
class EndingSignalList {
 public:
  EndingSignalList() {
    for (const int signalNumber : kFixed) Add(signalNumber);
#ifdef SIGSTKFLT
    Add(SIGSTKFLT);
#endif
#ifdef SIGPWR
    Add(SIGPWR);
#endif
#ifdef SIGEMT
    Add(SIGEMT);
#endif
#ifdef SIGLOST
    Add(SIGLOST);
#endif
#ifdef SIGRTMIN
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) Add(signalNumber);
#endif
  }

  const int* begin() const { return numbers_; }
  const int* end() const { return numbers_ + count_; }
  std::size_t size() const { return count_; }
  sigset_t Set() const {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : *this) sigaddset(&set, signalNumber);
    return set;
  }

  // Room for every signal the system numbers.
  static constexpr std::size_t kCapacity = 128;

 private:
  static constexpr int kFixed[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                                   SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ,
                                   SIGVTALRM, SIGPROF, SIGIO, SIGSYS};
  void Add(int signalNumber) {
    for (const int known : *this) {
      if (known == signalNumber) return;  // one number with two names
    }
    if (count_ < kCapacity) numbers_[count_++] = signalNumber;
  }

  int numbers_[kCapacity] = {};
  std::size_t count_ = 0;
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
