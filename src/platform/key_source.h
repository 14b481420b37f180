#pragma once
// Where keys come from: the terminal on the host, a queue in tests. Keys are
// already in PC form (platform/key_codes.h).

#include <cstdint>
#include <optional>

#include "platform/key_codes.h"

namespace selfdoc {

// What the mouse did, where the reader asked the terminal to report it: a
// wheel notch, or a press of the first button at a screen cell (1-based, as
// the grid counts).
struct MouseReport {
  enum class Action : std::uint8_t { kWheelUp, kWheelDown, kPress };
  Action action = Action::kPress;
  int column = 0;
  int row = 0;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct KeyEvent {
  enum class Kind : std::uint8_t {
    kKey,     // key holds the key
    kResize,  // the display changed its row count (or may have been drawn over); redraw
    kBreak,   // Ctrl-Break (Ctrl-C on a terminal)
    kMouse,   // mouse holds the report
  };
  Kind kind = Kind::kKey;
  KeyCode key;
  MouseReport mouse;
  // Set when key is Alt read from a character with the eighth bit set
  // (U+00A0..U+00FF), as a terminal in eight-bit meta mode sends Alt and a
  // key, also through a multiplexer: the character 80h above the key (ã, E3h,
  // is Alt-C). Where a line is typed the character is text: typedCharacter
  // is its code page 437 byte, nothing when the code page lacks it.
  bool eighthBitAlt = false;
  std::optional<std::uint8_t> typedCharacter;
  // The character a key typed, in Unicode, where the source knows it (0 for
  // the other keys): what a field of Unicode text takes.
  char32_t character = 0;
  // A character code page 437 lacks (the key itself is none): only typed
  // text takes it; everything else passes it over.
  bool textOnly = false;

  static constexpr KeyEvent Key(KeyCode key) { return Of(Kind::kKey, key); }
  static constexpr KeyEvent Key(KeyCode key, char32_t character) {
    KeyEvent event = Of(Kind::kKey, key);
    event.character = character;
    return event;
  }
  static constexpr KeyEvent Text(char32_t character) {
    KeyEvent event = Of(Kind::kKey);
    event.character = character;
    event.textOnly = true;
    return event;
  }
  static constexpr KeyEvent EighthBitAlt(KeyCode alt, std::optional<std::uint8_t> typed) {
    KeyEvent event = Of(Kind::kKey, alt);
    event.eighthBitAlt = true;
    event.typedCharacter = typed;
    return event;
  }
  static constexpr KeyEvent Resize() { return Of(Kind::kResize); }
  static constexpr KeyEvent Break() { return Of(Kind::kBreak); }
  static constexpr KeyEvent Mouse(MouseReport report) {
    KeyEvent event = Of(Kind::kMouse);
    event.mouse = report;
    return event;
  }

 private:
  static constexpr KeyEvent Of(Kind kind, KeyCode key = {}) {
    KeyEvent event;
    event.kind = kind;
    event.key = key;
    return event;
  }
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // True when a key (or another event) is waiting. Does not wait for a key;
  // an escape sequence begun is waited for up to the terminal's escape delay,
  // so that its keys are read as one.
  virtual bool KeyWaiting() = 0;
  // Blocks in the kernel until an event arrives.
  virtual KeyEvent WaitKey() = 0;
  // True when an event came in together with those taken before it (in the
  // same read from the terminal: a held-down key, a paste) and is not taken
  // yet. Never reads and never waits; a source that cannot tell says false.
  virtual bool KeyBuffered() { return false; }
};

}  // namespace selfdoc
