#pragma once
// One key as the menus and screens of this layer see it: its code, upper-cased
// like every key the viewer acts on, and whether it is an extended key (then
// the code is its scan code).

#include <cstdint>

#include "screen/keyboard.h"

namespace selfdoc {

struct KeyPress {
  std::uint8_t code = 0;
  bool extended = false;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

constexpr KeyPress OrdinaryKey(std::uint8_t code) { return {code, false}; }
constexpr KeyPress ExtendedKeyPress(std::uint8_t scanCode) { return {scanCode, true}; }

// Waits for the next key (GetKey) and upper-cases it.
KeyPress ReadKey(Keyboard& keyboard);

}  // namespace selfdoc
