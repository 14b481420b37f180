#include "menus/key_press.h"

namespace selfdoc {

// The only place in this layer that reads the keyboard's extended flag.
KeyPress ReadKey(Keyboard& keyboard) {
  const std::uint8_t code = Keyboard::UpperCaseKey(keyboard.GetKey());
  return {code, keyboard.ExtendedKey};
}

}  // namespace selfdoc
