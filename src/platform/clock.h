#pragma once
// Time: a delay, today's date and a file's date, and a steady count of
// milliseconds. A virtual clock in tests.

#include <cstdint>

namespace selfdoc {

struct DateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Delay(int milliseconds) = 0;
  virtual DateTime Now() const = 0;
  // Milliseconds from some fixed moment, never going back: for telling how
  // long something has run.
  virtual long long Milliseconds() const = 0;
};

}  // namespace selfdoc
