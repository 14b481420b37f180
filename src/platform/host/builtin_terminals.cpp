#include "platform/host/builtin_terminals.h"

#include <algorithm>

#include "platform/host/key_table.h"
#include "platform/host/terminal_capabilities.h"

namespace selfdoc {
namespace {

// The next NUL-ended item of list, taken off its front.
std::string_view Next(std::string_view& list) {
  const std::size_t end = list.find('\0');
  const std::string_view item = list.substr(0, end);
  list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
  return item;
}

int Decimal(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

bool InFamily(std::string_view type, std::string_view family) {
  if (type.substr(0, family.size()) != family) return false;
  return type.size() == family.size() || type[family.size()] == '-' || type[family.size()] == '.';
}

const BuiltInTerminal* FamilyOf(std::string_view type) {
  const BuiltInTerminal* best = nullptr;
  for (const BuiltInTerminal& entry : BuiltInTerminals()) {
    if (InFamily(type, entry.type) && (best == nullptr || entry.type.size() > best->type.size())) {
      best = &entry;
    }
  }
  return best;
}

bool Listed(std::span<const char* const> names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [name](const char* used) { return name == used; });
}

bool UsedString(std::string_view name) {
  return Listed(UsedStrings(), name) || std::any_of(KeyTable().begin(), KeyTable().end(), [name](const KeyTableEntry& key) {
           return name == key.capability;
         });
}

}  // namespace

std::optional<TerminalDescription> BuiltInDescription(std::string_view type) {
  const BuiltInTerminal* entry = FamilyOf(type);
  if (entry == nullptr) return std::nullopt;
  TerminalDescription description;
  description.type = entry->type;
  for (std::string_view list = entry->strings; !list.empty();) {
    const std::string_view name = Next(list);
    const std::string_view text = Next(list);
    if (UsedString(name)) description.strings.emplace(name, WithoutPadding(text));
  }
  for (std::string_view list = entry->numbers; !list.empty();) {
    const std::string_view name = Next(list);
    const int value = Decimal(Next(list));
    if (Listed(UsedNumbers(), name)) description.numbers.emplace(name, value);
  }
  for (std::string_view list = entry->flags; !list.empty();) {
    const std::string_view name = Next(list);
    if (Listed(UsedFlags(), name)) description.flags.emplace(name);
  }
  return description;
}

}  // namespace selfdoc
