#pragma once
// What the program knows of its terminal: the capabilities it uses (the
// table of terminal_capability.h), read once when the terminal opens (from
// its terminfo entry, or from a description built into the program) and
// handed to everything that writes to the terminal or reads its keys.
//
// Strings are kept as the terminal is sent them, their padding marks ("$<5>")
// worked out; a parameterised one ("cup", "setaf") still holds its parameter
// codes.

#include <map>
#include <set>
#include <string>

#include "platform/terminal_capability.h"

namespace selfdoc {

struct TerminalDescription {
  std::string type;  // the name it was found by, e.g. "xterm-256color"
  std::map<Capability, std::string> strings;
  std::map<Capability, int> numbers;
  std::set<Capability> flags;  // those the terminal has

  // "" when the terminal lacks the capability.
  const std::string& String(Capability capability) const;
  // -1 when the terminal lacks the capability.
  int Number(Capability capability) const;
  bool Flag(Capability capability) const;

  friend bool operator==(const TerminalDescription&, const TerminalDescription&) = default;
};

}  // namespace selfdoc
