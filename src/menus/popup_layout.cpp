#include "menus/popup_layout.h"

#include <algorithm>

namespace selfdoc {

namespace {

constexpr int kLayoutRows = 25;
constexpr int kInfoHeight = 15;  // rows 6 to 20
constexpr int kInfoLines = 10;   // the most lines a document holds

}  // namespace

int HelpLineRows(int screenRows) { return std::max(0, screenRows - 4); }

InfoBox InfoBoxFor(int screenRows) {
  InfoBox box;
  if (screenRows >= kLayoutRows) return box;
  // Rows 2 to screenRows - 1; on 25 rows the window stands in their middle.
  const int room = screenRows - 2;
  const int height = std::min(kInfoHeight, room);
  box.top = 2 + (room - height) / 2;
  box.bottom = box.top + height - 1;
  // A blank row under the top edge while all ten lines still fit below it.
  const int inside = height - 2;
  const int lead = inside > kInfoLines ? 1 : 0;
  box.firstLineRow = box.top + 1 + lead;
  box.lineRows = std::min(kInfoLines, inside - lead);
  return box;
}

}  // namespace selfdoc
