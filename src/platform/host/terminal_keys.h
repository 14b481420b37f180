#pragma once
// Keys from the terminal in PC form. The terminal is in raw mode, so Ctrl-S,
// Ctrl-L and Ctrl-C arrive as characters (Ctrl-C as Ctrl-Break); waiting
// blocks in poll() on the terminal and on the resize note, never in a loop.

#include <deque>

#include "platform/host/key_decoder.h"
#include "platform/host/terminal_display.h"
#include "platform/host/terminal_session.h"
#include "platform/key_source.h"

namespace selfdoc {

class TerminalKeys final : public KeySource {
 public:
  // Builds the key map from the terminal's terminfo entry.
  TerminalKeys(TerminalSession& session, TerminalDisplay& display);

  bool KeyWaiting() override;
  // A resize is reported after the display has learnt the new size.
  KeyEvent WaitKey() override;

  const KeyMap& map() const { return decoder_.map(); }

 private:
  std::optional<KeyEvent> ReadWaiting();

  TerminalSession& session_;
  TerminalDisplay& display_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> waiting_;
};

}  // namespace selfdoc
