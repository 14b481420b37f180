#pragma once
// Where keys come from: the terminal on the host, a queue in tests. Keys are
// already in PC form: a character, or the scan code of an extended key.

#include <cstdint>

namespace selfdoc {

struct KeyEvent {
  enum class Kind : std::uint8_t {
    kKey,     // code and extended hold the key
    kResize,  // the display changed its row count; redraw
    kBreak,   // Ctrl-Break (Ctrl-C on a terminal)
  };
  Kind kind = Kind::kKey;
  std::uint8_t code = 0;
  bool extended = false;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // True when a key (or another event) is waiting; never blocks.
  virtual bool KeyWaiting() = 0;
  // Blocks in the kernel until an event arrives.
  virtual KeyEvent WaitKey() = 0;
};

}  // namespace selfdoc
