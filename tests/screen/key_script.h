#pragma once
// Keys written as text for tests: ordinary characters stand for themselves,
// named keys go in braces: "ab{Left}{Del}{Enter}".

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "screen/keyboard.h"
#include "support/scripted_backend.h"

namespace selfdoc {

inline void PushKeys(ScriptedKeys& keys, std::string_view script) {
  static const std::map<std::string, KeyCode, std::less<>> kNames = {
      {"Enter", {key::kEnter, false}}, {"Esc", {key::kEsc, false}},     {"BS", {key::kBackspace, false}},
      {"Tab", {key::kTab, false}},     {"Del", {scan::kDel, true}},     {"Ins", {scan::kIns, true}},
      {"Left", {scan::kLeft, true}},   {"Right", {scan::kRight, true}}, {"Home", {scan::kHome, true}},
      {"End", {scan::kEnd, true}},     {"Up", {scan::kUp, true}},       {"Down", {scan::kDown, true}},
      {"F1", {scan::kF1, true}},       {"PgDn", {scan::kPgDn, true}},
  };
  while (!script.empty()) {
    if (script.front() != '{') {
      keys.PushKey(static_cast<std::uint8_t>(script.front()));
      script.remove_prefix(1);
      continue;
    }
    const auto close = script.find('}');
    const std::string_view name = script.substr(1, close - 1);
    const auto found = kNames.find(name);
    if (close == std::string_view::npos || found == kNames.end()) {
      ADD_FAILURE() << "unknown key in script: " << script;
      return;
    }
    keys.PushEvent(KeyEvent::Key(found->second));
    script.remove_prefix(close + 1);
  }
}

}  // namespace selfdoc
