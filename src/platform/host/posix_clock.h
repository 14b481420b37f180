#pragma once
// Wall-clock time and delays on the host.

#include "platform/clock.h"

namespace selfdoc {

class PosixClock final : public Clock {
 public:
  // Sleeps in the kernel; a signal does not cut the wait short.
  void Delay(int milliseconds) override;
  // The local date and time.
  DateTime Now() const override;
  // The monotonic clock.
  long long Milliseconds() const override;
};

}  // namespace selfdoc
