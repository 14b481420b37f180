/*
 * Moves whole buffers through a descriptor and keeps descriptors from reaching a program started
 * by exec. Each transfer hands MoveAll one system call that starts after the bytes already done.
 */
#include "platform/descriptor_io.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace selfdoc {

Transferred WriteAll(int fd, const void* bytes, std::size_t count) noexcept {
  const auto* start = static_cast<const char*>(bytes);
  return MoveAll(count, false, [&](std::size_t done) { return ::write(fd, start + done, count - done); });
}

Transferred ReadAll(int fd, void* bytes, std::size_t count) noexcept {
  auto* start = static_cast<char*>(bytes);
  return MoveAll(count, true, [&](std::size_t done) { return ::read(fd, start + done, count - done); });
}

void CloseAllButStandardOnExec() noexcept {
#ifdef CLOSE_RANGE_CLOEXEC
  // From 3 up, past standard input, output and error. The descriptors are marked, not closed, and
  // stay usable until exec.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  // A kernel without close_range: each descriptor the limit allows.
  constexpr rlim_t kMostLooked = 1 << 16;
  rlimit limit{};
  // The cap bounds the loop when the limit is huge or unlimited.
  const rlim_t highest = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min(limit.rlim_cur, kMostLooked) : 1024;
  for (int fd = 3; static_cast<rlim_t>(fd) < highest; ++fd) {
    // F_GETFD fails for a number that is not open, which is then passed over.
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

}  // namespace selfdoc
