#pragma once
// Where keys come from: the terminal on the host, a queue in tests. Keys are
// already in PC form (platform/key_codes.h).

#include <cstdint>

#include "platform/key_codes.h"

namespace selfdoc {

struct KeyEvent {
  enum class Kind : std::uint8_t {
    kKey,     // key holds the key
    kResize,  // the display changed its row count; redraw
    kBreak,   // Ctrl-Break (Ctrl-C on a terminal)
  };
  Kind kind = Kind::kKey;
  KeyCode key;

  static constexpr KeyEvent Key(KeyCode key) { return {Kind::kKey, key}; }
  static constexpr KeyEvent Resize() { return {Kind::kResize, {}}; }
  static constexpr KeyEvent Break() { return {Kind::kBreak, {}}; }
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
