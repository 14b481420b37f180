/*
 * Turns the packed built-in terminal table into TerminalDescription objects. FamilyOf picks the
 * entry for a type name, and BuiltInDescription then walks its three lists, each helper cutting
 * what it read off the front of the view until nothing is left. AnsiDescription starts from one
 * such result and removes what is too specific.
 */
#include "platform/host/builtin_terminals.h"

#include "platform/host/capability_padding.h"

namespace selfdoc {
namespace {

// The capability that begins list, taken off its front.
Capability NextCapability(std::string_view& list) {
  const auto capability = static_cast<Capability>(static_cast<unsigned char>(list.front()));
  list.remove_prefix(1);
  return capability;
}

// The next NUL-ended item of list, taken off its front.
std::string_view Next(std::string_view& list) {
  // Without a NUL, the item is the whole rest and the list becomes empty, so the callers' loops
  // still end.
  const std::size_t end = list.find('\0');
  const std::string_view item = list.substr(0, end);
  list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
  return item;
}

// Expects digits only: "256" builds up as 2, 25, 256.
int Decimal(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

bool InFamily(std::string_view type, std::string_view family) {
  if (type.substr(0, family.size()) != family) return false;
  // Past the size test the type is longer than the family, so indexing at family.size() is in
  // range. "xterms" fails here, "xterm-kitty" passes.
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

}  // namespace

std::optional<TerminalDescription> BuiltInDescription(std::string_view type) {
  const BuiltInTerminal* entry = FamilyOf(type);
  if (entry == nullptr) return std::nullopt;
  TerminalDescription description;
  // This is the entry's name, not the requested one; AnsiDescription relies on that.
  description.type = entry->type;
  for (std::string_view list = entry->strings; !list.empty();) {
    // Read in its own statement because the capability byte must come off before its text, and the
    // evaluation order of call arguments is not fixed.
    const Capability capability = NextCapability(list);
    description.strings.emplace(capability, WithoutPadding(Next(list)));
  }
  for (std::string_view list = entry->numbers; !list.empty();) {
    const Capability capability = NextCapability(list);
    description.numbers.emplace(capability, Decimal(Next(list)));
  }
  for (std::string_view list = entry->flags; !list.empty();) description.flags.emplace(NextCapability(list));
  return description;
}

std::optional<TerminalDescription> AnsiDescription() {
  std::optional<TerminalDescription> description = BuiltInDescription("xterm-256color");
  // If the table had only "xterm", the family match would return that entry, so the name is
  // compared too.
  if (!description || description->type != "xterm-256color") return std::nullopt;
  description->type = "ansi";
  for (const Capability extra : {Capability::kSmm, Capability::kXM, Capability::kCvvis}) {
    description->strings.erase(extra);
  }
  description->flags.erase(Capability::kBce);
  return description;
}

}  // namespace selfdoc
