#include "platform/windows/win32_console_keys.h"

#include <algorithm>

namespace selfdoc {

namespace {

// A key held down repeats; more than this many repeats in one record are
// more than the reader meant.
constexpr std::uint16_t kMaxRepeat = 16;

// Legacy conhost with a buffer taller than its window reports no event when
// only the window changes its size: a wait for keys ends this often to
// measure the window again. A few wake-ups a second while idle, no busy loop.
constexpr DWORD kWindowMeasureInterval = 300;  // milliseconds

}  // namespace

Win32ConsoleKeys::Win32ConsoleKeys(HANDLE input, ConsoleSession& session, ConsoleDisplay& display,
                                   Win32ExitWiring& wiring)
    : input_(input), session_(session), display_(display), wiring_(wiring) {}

void Win32ConsoleKeys::Take(const INPUT_RECORD& record) {
  switch (record.EventType) {
    case KEY_EVENT: {
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      const ConsoleKeyRecord key{k.bKeyDown != 0, k.wRepeatCount, k.wVirtualKeyCode, k.wVirtualScanCode,
                                 static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
      if (const std::optional<KeyEvent> event = text_.Translate(key)) {
        const std::uint16_t times = std::clamp<std::uint16_t>(key.repeat, 1, kMaxRepeat);
        for (std::uint16_t i = 0; i < times; ++i) waiting_.push_back(*event);
      }
      break;
    }
    case MOUSE_EVENT: {
      if (!session_.mouse()) break;
      const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
      const ConsoleMouseRecord mouse{m.dwMousePosition.X, m.dwMousePosition.Y, m.dwButtonState, m.dwEventFlags};
      if (const std::optional<MouseReport> report = mouse_.Translate(mouse, session_.window())) {
        waiting_.push_back(KeyEvent::Mouse(*report));
      }
      break;
    }
    case WINDOW_BUFFER_SIZE_EVENT:
      session_.Measure();
      break;
    default:
      break;  // focus and menu events
  }
}

void Win32ConsoleKeys::Drain() {
  if (gone_) return;
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &count)) {
    gone_ = true;
    return;
  }
  while (count > 0) {
    INPUT_RECORD records[128];
    DWORD read = 0;
    if (!ReadConsoleInputW(input_, records, std::min<DWORD>(count, 128), &read) || read == 0) {
      gone_ = true;
      return;
    }
    for (DWORD i = 0; i < read; ++i) Take(records[i]);
    count -= std::min(count, read);
  }
  // Not every console reports a resize of its window (only of its buffer):
  // whatever woke the wait, the window is measured again.
  session_.Measure();
}

bool Win32ConsoleKeys::KeyWaiting() {
  if (waiting_.empty()) Drain();
  return !waiting_.empty() || session_.ResizePending() || wiring_.BreakPending();
}

KeyEvent Win32ConsoleKeys::WaitKey() {
  for (;;) {
    if (wiring_.TakeBreak()) return KeyEvent::Break();
    if (session_.TakeResize()) {
      display_.Resized();
      return KeyEvent::Resize();
    }
    if (!waiting_.empty()) {
      const KeyEvent event = waiting_.front();
      waiting_.pop_front();
      return event;
    }
    // The console is gone: end as Ctrl-Break does rather than wait for keys
    // that never come.
    if (gone_) return KeyEvent::Break();
    const HANDLE sources[2] = {input_, wiring_.breakEvent()};
    // A wait that times out reads nothing and measures the window (Drain).
    const DWORD woke = WaitForMultipleObjects(2, sources, FALSE, kWindowMeasureInterval);
    if (woke == WAIT_FAILED) gone_ = true;
    Drain();
  }
}

}  // namespace selfdoc
