#pragma once
// Time on Windows: Sleep, the local time and the tick count.

#include "platform/clock.h"

namespace selfdoc {

class Win32Clock final : public Clock {
 public:
  void Delay(int milliseconds) override;
  DateTime Now() const override;
  long long Milliseconds() const override;
};

}  // namespace selfdoc
