#include "platform/host/terminfo.h"

#include "platform/host/capability_padding.h"
#include "platform/host/terminfo_entry.h"
#include "platform/host/terminfo_parameters.h"

namespace selfdoc::terminfo {

std::optional<TerminalDescription> Read(const char* type, int /*fd*/) {
  // The entry's own size, not one made of LINES, COLUMNS or the window: the
  // session measures the terminal itself.
  const std::optional<std::vector<unsigned char>> entry = FindEntry(type, EntryFolders());
  if (!entry) return std::nullopt;
  return ParseEntry(*entry, type);
}

std::string Expand(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  return WithoutPadding(FillParameters(capability, a, b));
}

}  // namespace selfdoc::terminfo
