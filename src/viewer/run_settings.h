#pragma once
// The settings of this run that start as the document's and change while it
// runs, never saved: the colour scheme Alt-C steps through, the menu style
// (a style out of range is taken as 1 when the menu is first shown) and the
// menu entries as the entry menu trims, pads and cuts them. The document
// itself stays as it was loaded, read-only for the whole run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "platform/bounded_string.h"

namespace selfdoc {

// The columns an entry of the column menu takes at most, and the most entries
// the column menu holds; entries past either (which only a table of contents
// has) are shown as a tree instead.
inline constexpr std::size_t kMenuEntryColumns = 40;
inline constexpr int kColumnMenuEntries = 56;

struct RunSettings {
  std::uint8_t colourScheme = 0;
  std::uint8_t menuStyle = 0;
  // Entry i (1..menuEntryCount) is menuEntries[i - 1], at most
  // kMenuEntryColumns cells (in UTF-8 a cell may take several bytes).
  std::vector<std::string> menuEntries;

  // The entry menu is a table of contents: some entry has a level below the
  // top, or takes more cells than a column menu's entry, or there are more entries
  // than the column menu holds. No classic document's entries are. Then
  // headings hold every entry's whole text and levels its level (1..6).
  bool tableOfContents = false;
  std::vector<std::string> headings;
  std::vector<int> levels;

  int menuEntryCount() const { return static_cast<int>(menuEntries.size()); }
  // Entry i; "" outside 1..menuEntryCount.
  std::string_view menuEntry(int i) const {
    return i >= 1 && i <= menuEntryCount() ? std::string_view(menuEntries[static_cast<std::size_t>(i - 1)])
                                           : std::string_view{};
  }
  // Entry i's whole heading in a table of contents, else the entry as kept;
  // "" outside 1..menuEntryCount.
  std::string_view heading(int i) const {
    if (!tableOfContents || i < 1 || i > static_cast<int>(headings.size())) return menuEntry(i);
    return headings[static_cast<std::size_t>(i - 1)];
  }
  // The entry above entry i in the table of contents (0 at the top level and
  // in a column menu).
  int parentOf(int i) const;
  // How the document's strings are written.
  TextEncoding encoding = TextEncoding::kCp437;
};

// The settings as the document has them when the run starts.
RunSettings RunSettingsOf(const Document& document);

}  // namespace selfdoc
