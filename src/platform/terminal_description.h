#pragma once
// What the program knows of its terminal: the capabilities it uses, by their
// terminfo names, read once when the terminal opens (from its terminfo entry,
// or from a description built into the program) and handed to everything that
// writes to the terminal or reads its keys.
//
// Strings are kept as the terminal is sent them, their padding marks ("$<5>")
// worked out; a parameterised one ("cup", "setaf") still holds its parameter
// codes.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace selfdoc {

struct TerminalDescription {
  std::string type;  // the name it was found by, e.g. "xterm-256color"
  std::map<std::string, std::string, std::less<>> strings;
  std::map<std::string, int, std::less<>> numbers;
  std::set<std::string, std::less<>> flags;  // those the terminal has

  // "" when the terminal lacks the capability.
  const std::string& String(std::string_view name) const;
  // -1 when the terminal lacks the capability.
  int Number(std::string_view name) const;
  bool Flag(std::string_view name) const;

  friend bool operator==(const TerminalDescription&, const TerminalDescription&) = default;
};

}  // namespace selfdoc
