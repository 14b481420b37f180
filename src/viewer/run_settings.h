#pragma once
// The settings of this run that start as the document's and change while it
// runs, never saved: the colour scheme Alt-C steps through, the menu style
// (a style out of range is taken as 1 when the menu is first shown) and the
// menu entries as the entry menu trims, pads and cuts them. The document
// itself stays as it was loaded, read-only for the whole run.

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "platform/bounded_string.h"

namespace selfdoc {

// The columns an entry of the column menu takes at most; a longer heading
// (which only a table of contents holds) is cut for it at a word.
inline constexpr std::size_t kMenuEntryColumns = 40;
using MenuEntryText = BoundedString<kMenuEntryColumns>;

struct RunSettings {
  std::uint8_t colourScheme = 0;
  std::uint8_t menuStyle = 0;
  // Entry i (1..menuEntryCount) is menuEntries[i - 1].
  std::vector<MenuEntryText> menuEntries;

  int menuEntryCount() const { return static_cast<int>(menuEntries.size()); }
  // Entry i; "" outside 1..menuEntryCount.
  std::string_view menuEntry(int i) const {
    return i >= 1 && i <= menuEntryCount() ? menuEntries[static_cast<std::size_t>(i - 1)].view() : std::string_view{};
  }
};

// The settings as the document has them when the run starts.
inline RunSettings RunSettingsOf(const Document& document) {
  RunSettings settings{document.colourScheme(), document.menuStyle(), {}};
  for (int i = 1; i <= document.menuEntryCount(); ++i) settings.menuEntries.emplace_back(document.menuEntry(i));
  return settings;
}

}  // namespace selfdoc
