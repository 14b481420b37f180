#pragma once
// Keys from the console in PC form. Waiting blocks in the kernel on the
// console's input and the Ctrl-Break note together; every record that is
// waiting is read at once and turned into keys, a resize or a mouse report.
// While idle the wait ends every few hundred milliseconds to measure the
// window, whose resize not every console reports.

#include <windows.h>

#include <deque>

#include "platform/key_source.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_key_translate.h"
#include "platform/windows/console_session.h"
#include "platform/windows/win32_process.h"

namespace selfdoc {

class Win32ConsoleKeys final : public KeySource {
 public:
  Win32ConsoleKeys(HANDLE input, ConsoleSession& session, ConsoleDisplay& display, Win32ExitWiring& wiring);

  bool KeyWaiting() override;
  // A resize is reported after the display has learnt the new size.
  KeyEvent WaitKey() override;

 private:
  // Reads the records that are waiting, without blocking.
  void Drain();
  void Take(const INPUT_RECORD& record);

  HANDLE input_;
  ConsoleSession& session_;
  ConsoleDisplay& display_;
  Win32ExitWiring& wiring_;
  TextKeyTranslator text_;
  MouseTranslator mouse_;
  std::deque<KeyEvent> waiting_;
  bool gone_ = false;
};

}  // namespace selfdoc
