#pragma once
// A key event as tests print and compare it: "3B ext", "1B", "break", "resize",
// "wheel down 10,5"; an Alt key read from an eighth-bit character with the
// character as typed text: "2E ext, typed 83", "17 ext, typed none".

#include <cstdio>
#include <string>

#include "platform/key_source.h"

namespace selfdoc::testing {

inline std::string MouseReportText(const MouseReport& report) {
  const char* action = report.action == MouseReport::Action::kWheelUp     ? "wheel up"
                       : report.action == MouseReport::Action::kWheelDown ? "wheel down"
                                                                          : "press";
  return std::string(action) + " " + std::to_string(report.column) + "," + std::to_string(report.row);
}

inline std::string KeyEventText(const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::kBreak:
      return "break";
    case KeyEvent::Kind::kResize:
      return "resize";
    case KeyEvent::Kind::kMouse:
      return MouseReportText(event.mouse);
    case KeyEvent::Kind::kKey:
      break;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02X%s", event.key.code, event.key.extended ? " ext" : "");
  std::string out = text;
  if (event.eighthBitAlt) {
    if (event.typedCharacter) {
      std::snprintf(text, sizeof text, ", typed %02X", *event.typedCharacter);
      out += text;
    } else {
      out += ", typed none";
    }
  }
  return out;
}

}  // namespace selfdoc::testing
