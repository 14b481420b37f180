/*
 * Looks up with find and contains rather than operator[], so asking adds no entry and equality
 * between descriptions holds; the absent string is static, so its reference outlives the call.
 */
#include "platform/terminal_description.h"

namespace selfdoc {

const std::string& TerminalDescription::String(Capability capability) const {
  static const std::string kAbsent;
  const auto found = strings.find(capability);
  return found == strings.end() ? kAbsent : found->second;
}

int TerminalDescription::Number(Capability capability) const {
  const auto found = numbers.find(capability);
  return found == numbers.end() ? -1 : found->second;
}

bool TerminalDescription::Flag(Capability capability) const { return flags.contains(capability); }

}  // namespace selfdoc
