#pragma once
// The terminal capabilities the program uses, as one table indexed by an
// enum: each capability's terminfo name and kind. The list itself is
// terminal_capability_list.h; a description is asked only through this enum,
// so that a capability the table lacks cannot be asked for.

#include <cstdint>
#include <span>
#include <string_view>

namespace selfdoc {

enum class CapabilityKind : std::uint8_t { kString, kNumber, kFlag };

enum class Capability : std::uint8_t {
#define SELFDOC_CAPABILITY(id, name, kind) id,
#include "platform/terminal_capability_list.h"
#undef SELFDOC_CAPABILITY
};

struct CapabilityInfo {
  Capability capability;
  std::string_view name;  // terminfo's, e.g. "cup" or "kLFT5"
  CapabilityKind kind;
};

// Every capability, in the enum's order.
std::span<const CapabilityInfo> Capabilities();

const CapabilityInfo& InfoOf(Capability capability);
inline std::string_view NameOf(Capability capability) { return InfoOf(capability).name; }

}  // namespace selfdoc
