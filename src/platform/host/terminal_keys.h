#pragma once
// Keys from the terminal in PC form. The terminal is in raw mode, so Ctrl-S,
// Ctrl-L and Ctrl-C arrive as characters (Ctrl-C as Ctrl-Break). One read
// takes every byte that is waiting and the decoder makes keys of them all;
// waiting blocks in poll() on the terminal and on the resize note, never in a
// loop, and the rest of an escape sequence is waited for at most the escape
// delay.

#include <deque>

#include "platform/host/key_decoder.h"
#include "platform/host/terminal_display.h"
#include "platform/host/terminal_session.h"
#include "platform/key_source.h"

namespace selfdoc {

class TerminalKeys final : public KeySource {
 public:
  // Builds the key map from the terminal's description.
  TerminalKeys(TerminalSession& session, TerminalDisplay& display);

  // Takes what the terminal has sent without waiting for more, except the
  // escape delay for the rest of a sequence that has begun.
  bool KeyWaiting() override;
  // A resize is reported after the display has learnt the new size.
  KeyEvent WaitKey() override;
  // A whole key of what was read is not taken yet.
  bool KeyBuffered() override;

  const KeyMap& map() const { return decoder_.map(); }

 private:
  // Reads what the terminal has sent once it is readable, waiting at most
  // timeoutMs (-1: no limit, together with the resize note). False when
  // nothing came.
  bool Read(int timeoutMs);
  // The next key of what was read, waiting the escape delay for the rest of
  // one that has begun.
  std::optional<KeyEvent> NextKey();

  TerminalSession& session_;
  TerminalDisplay& display_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> waiting_;
  bool hungUp_ = false;
};

}  // namespace selfdoc
