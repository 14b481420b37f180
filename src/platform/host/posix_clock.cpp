/*
 * Implements the clock with POSIX calls: nanosleep for waiting, local calendar time for Now, and a
 * monotonic count for measuring intervals.
 */
#include "platform/host/posix_clock.h"

#include <cerrno>
#include <ctime>

namespace selfdoc {

void PosixClock::Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000L};
  // An interrupted sleep leaves the unslept time in remaining, so the loop goes on from there; any
  // other error ends it.
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

DateTime PosixClock::Now() const {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (::localtime_r(&now, &parts) == nullptr) return DateTime{};
  return DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour, parts.tm_min, parts.tm_sec};
}

long long PosixClock::Milliseconds() const {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace selfdoc
