#pragma once
// Moving bytes through a file descriptor whole: retried after a signal
// (EINTR) and after a short count, with one defined result for every way it
// can end. Async-signal-safe (read and write only, nothing allocated), so
// that signal handlers and a child between fork and exec use them too. The
// descriptor calls are the POSIX host's; the loop is the same for any.

#include <cerrno>
#include <cstddef>

namespace selfdoc {

struct Transferred {
  std::size_t done = 0;  // bytes moved before the end
  int error = 0;         // 0, or the errno value of the call that failed
  bool ok() const { return error == 0; }
};

// Writes all count bytes. error is 0 when every byte went; else it is the
// errno value of the write that failed (EPIPE for a reader gone, with
// SIGPIPE raised unless the caller holds it back), or EIO for a write that
// took nothing without saying why, and done tells how many went before.
Transferred WriteAll(int fd, const void* bytes, std::size_t count) noexcept;

// Reads until count bytes have come or the file ends (done < count, error
// 0); else error is the errno value of the read that failed (EAGAIN from a
// descriptor that does not block) and done tells how many came before.
Transferred ReadAll(int fd, void* bytes, std::size_t count) noexcept;

// In a child between fork and exec: every descriptor above standard error is
// closed by the exec, so that the program run gets 0, 1 and 2 only, whatever
// the parent held or was given. Async-signal-safe.
void CloseAllButStandardOnExec() noexcept;

// The loop of both: step(done) moves bytes from offset done on and answers
// as read and write do. A 0 is the end of the file (endAtZero) or a failure
// told as EIO.
template <typename Step>
Transferred MoveAll(std::size_t count, bool endAtZero, Step step) noexcept {
  Transferred result;
  while (result.done < count) {
    const auto moved = step(result.done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) {
      result.error = errno;
      break;
    }
    if (moved == 0) {
      if (!endAtZero) result.error = EIO;
      break;
    }
    result.done += static_cast<std::size_t>(moved);
  }
  return result;
}

}  // namespace selfdoc
