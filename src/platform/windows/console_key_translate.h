#pragma once
// Console input records in PC form. A key event of the console carries the
// PC keyboard's scan code (F1 is 3Bh, Down 50h), the character it typed and
// the state of Shift, Ctrl and Alt, which is what the PC's keyboard service
// made its key codes of: an extended key is its scan code, moved to the Ctrl
// or Alt code where those are held. Nothing here calls the console, so the
// tests drive it with records.

#include <cstdint>
#include <optional>

#include "platform/key_source.h"
#include "platform/windows/console_api.h"

namespace selfdoc {

// A KEY_EVENT_RECORD's fields.
struct ConsoleKeyRecord {
  bool down = true;
  std::uint16_t repeat = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t ch = 0;
  std::uint32_t controlState = 0;
};

// dwControlKeyState bits.
namespace control_state {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kEnhanced = 0x0100;
}  // namespace control_state

// The key a record stands for: nothing for a release, a modifier alone, a
// character outside code page 437 or a combination the PC has no code for.
// Ctrl-C is Ctrl-Break, as on a terminal.
std::optional<KeyEvent> TranslateKey(const ConsoleKeyRecord& record);

// Keys for typed text too: TranslateKey's keys with the character each typed
// (KeyEvent::character), and the characters code page 437 lacks as text
// alone (KeyEvent::Text), which only a typed line takes; a character beyond
// the Basic Multilingual Plane comes as a surrogate pair of records and goes
// on as one character.
class TextKeyTranslator {
 public:
  std::optional<KeyEvent> Translate(const ConsoleKeyRecord& record);

 private:
  char16_t highSurrogate_ = 0;  // the first half of a pair, waiting for the second
};

// A MOUSE_EVENT_RECORD's fields (the position is the buffer's).
struct ConsoleMouseRecord {
  int x = 0;
  int y = 0;
  std::uint32_t buttons = 0;
  std::uint32_t flags = 0;
};

// Wheel notches and presses of the first button, at grid cells counted from
// the window's top-left; a press is reported once, when the button goes down.
class MouseTranslator {
 public:
  std::optional<MouseReport> Translate(const ConsoleMouseRecord& record, const ConsoleRect& window);

 private:
  bool firstDown_ = false;
};

}  // namespace selfdoc
