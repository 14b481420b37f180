#pragma once
// A temporary file that a signal ending the tool (any whose default action
// ends a program: SIGTERM, SIGINT, SIGXFSZ from a file size limit, a crash,
// a real-time signal...) removes before the tool ends by that signal, so that
// an interrupted write leaves nothing behind. One at a time: the handler finds
// the name in storage of its own, as a signal handler must.

#include <csignal>
#include <string>

#include "platform/signal_actions.h"

namespace selfdoc::authoring {

class RemovedOnSignal {
 public:
  // Installs the handlers; no file is named yet.
  RemovedOnSignal();
  // Puts the handlers back as they were.
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  // The signals are held back while the file is made and named, and while
  // it is renamed and forgotten, so that no moment leaves it unknown.
  void HoldSignals();
  void ReleaseSignals();
  // path (at most 4095 bytes) is removed on a signal from now on; empty:
  // nothing is.
  void Name(const std::string& path);

 private:
  EndingSignalList signals_;
  struct sigaction before_[EndingSignalList::kCapacity] {};
  sigset_t held_{};
  sigset_t previousMask_{};
};

}  // namespace selfdoc::authoring
