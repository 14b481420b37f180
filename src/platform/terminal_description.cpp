#include "platform/terminal_description.h"

namespace selfdoc {

const std::string& TerminalDescription::String(std::string_view name) const {
  static const std::string kAbsent;
  const auto found = strings.find(name);
  return found == strings.end() ? kAbsent : found->second;
}

int TerminalDescription::Number(std::string_view name) const {
  const auto found = numbers.find(name);
  return found == numbers.end() ? -1 : found->second;
}

bool TerminalDescription::Flag(std::string_view name) const { return flags.find(name) != flags.end(); }

}  // namespace selfdoc
