/*
 * Expands the capability list into one constant table, which both functions hand out without
 * copying.
 */
#include "platform/terminal_capability.h"

namespace selfdoc {
namespace {

constexpr CapabilityInfo kCapabilities[] = {
#define SELFDOC_CAPABILITY(id, name, kind) {Capability::id, name, CapabilityKind::kind},
#include "platform/terminal_capability_list.h"
#undef SELFDOC_CAPABILITY
};

}  // namespace

std::span<const CapabilityInfo> Capabilities() { return kCapabilities; }

// The enum value is the index, unchecked: Capability must count from 0 in list order.
const CapabilityInfo& InfoOf(Capability capability) { return kCapabilities[static_cast<std::size_t>(capability)]; }

}  // namespace selfdoc
