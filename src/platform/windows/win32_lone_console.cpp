/*
 * Keeps a console window open until a key is pressed, but only when this process is the only one
 * attached to it and standard input is that console.
 */
#include "platform/windows/win32_lone_console.h"

#include <windows.h>

#include <string_view>

namespace selfdoc {

bool ConsoleIsOursAlone(unsigned long attachedProcesses) { return attachedProcesses == 1; }

void HoldLoneConsoleForAKey() {
  DWORD processes[2] = {};
  // Two slots are enough: the call returns the full count even when the list does not fit, and 0
  // on failure, which also means no waiting.
  if (!ConsoleIsOursAlone(GetConsoleProcessList(processes, 2))) return;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // Fails when input is redirected, so a piped run never waits.
  if (!GetConsoleMode(input, &mode)) return;
  constexpr std::wstring_view kPrompt = L"Press a key to close this window.";
  DWORD written = 0;
  WriteConsoleW(error, kPrompt.data(), static_cast<DWORD>(kPrompt.size()), &written, nullptr);
  // Keys typed before the message was there do not close it.
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  WriteConsoleW(error, L"\r\n", 2, &written, nullptr);
}

}  // namespace selfdoc
