#include "platform/host/quiet_write.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/descriptor_io.h"

namespace selfdoc {

namespace {

// Holds SIGPIPE back for this thread while it lives; one raised meanwhile by
// a broken pipe is taken away unseen, one that was pending before is left.
class SigpipeHeldBack {
 public:
  SigpipeHeldBack() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
  }
  ~SigpipeHeldBack() {
    if (raised_ && !wasPending_) {
      const timespec now{0, 0};
      while (sigtimedwait(&pipeOnly_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeldBack(const SigpipeHeldBack&) = delete;
  SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

  void NoteRaised() { raised_ = true; }

 private:
  sigset_t pipeOnly_;
  sigset_t previous_;
  bool wasPending_ = false;
  bool raised_ = false;
};

}  // namespace

int WriteAllQuietly(int fd, const char* bytes, std::size_t length) {
  SigpipeHeldBack held;
  const int error = WriteAll(fd, bytes, length).error;
  if (error == EPIPE) held.NoteRaised();
  return error;
}

}  // namespace selfdoc
