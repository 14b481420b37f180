#pragma once
// A key event as tests print and compare it: "3B ext", "1B", "break", "resize".

#include <cstdio>
#include <string>

#include "platform/key_source.h"

namespace selfdoc::testing {

inline std::string KeyEventText(const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::kBreak:
      return "break";
    case KeyEvent::Kind::kResize:
      return "resize";
    case KeyEvent::Kind::kKey:
      break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02X%s", event.key.code, event.key.extended ? " ext" : "");
  return text;
}

}  // namespace selfdoc::testing
