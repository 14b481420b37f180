/*
 * Keeps one file name where a signal handler can reach it, and deletes that file if an ending
 * signal arrives. The constructor saves the old actions and installs the handler, Name sets or
 * clears the file, and the destructor undoes both.
 */
#include "selfdoc/removed_on_signal.h"

#include <unistd.h>

#include <cstring>

#include "platform/signal_actions.h"

namespace selfdoc::authoring {

namespace {

// The handler's own copy of the name: a signal handler reaches nothing else.
char pendingPath[4096];
volatile std::sig_atomic_t pendingSet = 0;

extern "C" void RemoveAndEnd(int signalNumber) {
  if (pendingSet != 0) unlink(pendingPath);
  RaiseWithDefaultAction(signalNumber);
}

}  // namespace

RemovedOnSignal::RemovedOnSignal() {
  held_ = signals_.Set();
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  // The other listed signals wait while the handler runs.
  action.sa_mask = held_;
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    const int signalNumber = signals_.begin()[i];
    sigaction(signalNumber, nullptr, &before_[i]);
    // A signal the caller chose to ignore stays ignored (nohup).
    if (before_[i].sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  Name("");
  for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_.begin()[i], &before_[i], nullptr);
}

void RemovedOnSignal::HoldSignals() { sigprocmask(SIG_BLOCK, &held_, &previousMask_); }

void RemovedOnSignal::ReleaseSignals() { sigprocmask(SIG_SETMASK, &previousMask_, nullptr); }

void RemovedOnSignal::Name(const std::string& path) {
  // The flag is down during the copy, so the handler does not take a half-written name. A path too
  // long for the buffer leaves nothing named.
  pendingSet = 0;
  if (path.empty() || path.size() >= sizeof pendingPath) return;
  std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  pendingSet = 1;
}

}  // namespace selfdoc::authoring
