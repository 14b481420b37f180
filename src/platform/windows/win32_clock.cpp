/*
 * Passes delays, local time and the tick count through to Windows.
 */
#include "platform/windows/win32_clock.h"

#include <windows.h>

namespace selfdoc {

void Win32Clock::Delay(int milliseconds) {
  // Sleep takes an unsigned count, so a negative delay would become a wait of weeks or without
  // end.
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

DateTime Win32Clock::Now() const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return DateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// Counts from system start, so setting the clock does not disturb measured intervals.
long long Win32Clock::Milliseconds() const { return static_cast<long long>(GetTickCount64()); }

}  // namespace selfdoc
