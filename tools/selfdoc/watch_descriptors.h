#pragma once
// What the watch of `view --watch` waits on besides the files: a descriptor
// closed when it goes, and the signals that end the tool, held back while
// the watch lasts and read from a descriptor.

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

namespace selfdoc::authoring {

class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
  ~OwnedDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The signals that end the tool: the watch ends the document and tidies up first.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The ending signals held for the while and read from a descriptor.
class HeldEndingSignals {
 public:
  HeldEndingSignals() {
    sigemptyset(&set_);
    for (const int signal : kEndingSignals) sigaddset(&set_, signal);
    sigprocmask(SIG_BLOCK, &set_, &before_);
    fd_.Reset(signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK));
  }
  ~HeldEndingSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldEndingSignals(const HeldEndingSignals&) = delete;
  HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;

  int fd() const { return fd_.get(); }
  // The signal that came, 0 when none did.
  int Take() const {
    signalfd_siginfo info{};
    return read(fd_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
  }

 private:
  sigset_t set_{};
  sigset_t before_{};
  OwnedDescriptor fd_;
};

}  // namespace selfdoc::authoring
