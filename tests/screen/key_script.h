/*
 * Turns a short script into key and mouse events and queues them on a test's scripted keyboard.
 * KeyScript does the parsing, and PushKeys hands its events over in script order.
 */
#pragma once
// Keys written as text for tests: ordinary characters stand for themselves,
// named keys go in braces: "ab{Left}{Del}{Enter}". {WheelUp}, {WheelDown}
// and {Click} are mouse reports at column 10, row 5.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keyboard.h"
#include "support/scripted_backend.h"

namespace selfdoc {

// Consumes the script from the front, one byte or one braced name at a time. A '{' always opens a
// name and cannot be typed as a key; a '}' outside a name is an ordinary key.
inline std::vector<KeyEvent> KeyScript(std::string_view script) {
  // std::less<> lets find take the string_view without building a string.
  static const std::map<std::string, KeyCode, std::less<>> kNames = {
      {"Enter", {key::kEnter, false}}, {"Esc", {key::kEsc, false}},     {"BS", {key::kBackspace, false}},
      {"Tab", {key::kTab, false}},     {"Del", {scan::kDel, true}},     {"Ins", {scan::kIns, true}},
      {"Left", {scan::kLeft, true}},   {"Right", {scan::kRight, true}}, {"Home", {scan::kHome, true}},
      {"End", {scan::kEnd, true}},     {"Up", {scan::kUp, true}},       {"Down", {scan::kDown, true}},
      {"F1", {scan::kF1, true}},       {"PgDn", {scan::kPgDn, true}},   {"Ctrl-Z", {key::kCtrlZ, false}},
  };
  static const std::map<std::string, MouseReport::Action, std::less<>> kMouse = {
      {"WheelUp", MouseReport::Action::kWheelUp},
      {"WheelDown", MouseReport::Action::kWheelDown},
      {"Click", MouseReport::Action::kPress},
  };
  std::vector<KeyEvent> events;
  while (!script.empty()) {
    if (script.front() != '{') {
      events.push_back(KeyEvent::Key({static_cast<std::uint8_t>(script.front()), false}));
      script.remove_prefix(1);
      continue;
    }
    const auto close = script.find('}');
    const std::string_view name = script.substr(1, close - 1);
    // The npos test matters: for "{Click" the name would still match, and close + 1 would wrap to
    // 0, removing nothing and looping forever.
    if (const auto mouse = kMouse.find(name); close != std::string_view::npos && mouse != kMouse.end()) {
      events.push_back(KeyEvent::Mouse(MouseReport{mouse->second, 10, 5}));
      script.remove_prefix(close + 1);
      continue;
    }
    const auto found = kNames.find(name);
    if (close == std::string_view::npos || found == kNames.end()) {
      // ADD_FAILURE does not return, unlike FAIL, which needs a void function. The events read so
      // far are kept and the rest of the script is dropped.
      ADD_FAILURE() << "unknown key in script: " << script;
      return events;
    }
    events.push_back(KeyEvent::Key(found->second));
    script.remove_prefix(close + 1);
  }
  return events;
}

inline void PushKeys(ScriptedKeys& keys, std::string_view script) {
  for (const KeyEvent& event : KeyScript(script)) keys.PushEvent(event);
}

}  // namespace selfdoc
