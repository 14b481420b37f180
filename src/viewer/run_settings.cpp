/*
 * Copies a document's menu into settings the run may change, choosing between column menu and
 * tree; parents in the tree are worked out from the levels alone.
 */
#include "viewer/run_settings.h"

#include "viewer/fit_text.h"

namespace selfdoc {

int RunSettings::parentOf(int i) const {
  if (!tableOfContents || i < 1 || i > static_cast<int>(levels.size())) return 0;
  const int level = levels[static_cast<std::size_t>(i - 1)];
  // The nearest earlier entry of a smaller level is the parent: with levels 1, 3, 2, entries 2 and
  // 3 both get 1.
  for (int p = i - 1; p >= 1; --p) {
    if (levels[static_cast<std::size_t>(p - 1)] < level) return p;
  }
  return 0;
}

RunSettings RunSettingsOf(const Document& document) {
  RunSettings settings;
  settings.colourScheme = document.colourScheme();
  settings.menuStyle = document.menuStyle();
  const int count = document.menuEntryCount();
  settings.encoding = document.encoding();
  settings.tableOfContents = count > kColumnMenuEntries;
  for (int i = 1; i <= count; ++i) {
    const std::string_view entry = document.menuEntry(i);
    settings.tableOfContents = settings.tableOfContents || document.menuEntryLevel(i) > 1 ||
                               ShownWidth(entry, settings.encoding) > static_cast<int>(kMenuEntryColumns);
    settings.menuEntries.emplace_back(FitAtWord(entry, kMenuEntryColumns, settings.encoding));
  }
  // Needs a second pass, since even the last entry can turn the menu into a tree, and the earlier
  // ones then need headings too.
  if (settings.tableOfContents) {
    for (int i = 1; i <= count; ++i) {
      settings.headings.emplace_back(document.menuEntry(i));
      settings.levels.push_back(document.menuEntryLevel(i));
    }
  }
  return settings;
}

}  // namespace selfdoc
