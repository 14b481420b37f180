#include "menus/menu_layout.h"

#include <algorithm>

namespace selfdoc {

// Every division drops the remainder.
MenuLayout WorkOutMenuLayout(int count, int width) {
  MenuLayout layout;
  if (count <= 16) {
    layout.columns = 1;
    layout.x1 = 41 - width / 2;
    layout.y0 = 14 - count / 2;
    if (count < 7) --layout.y0;
    if (count == 16) ++layout.y0;
  } else if (count <= 32) {
    layout.columns = 2;
    // Column 1 holds the larger half.
    layout.rows1 = count / 2;
    if (count - layout.rows1 > layout.rows1) ++layout.rows1;
    layout.x1 = 21 - width / 2;
    layout.x2 = 61 - width / 2;
    layout.y0 = 14 - layout.rows1 / 2;
    if (count > 30) ++layout.y0;
  } else {
    layout.columns = 3;
    layout.rows1 = count / 3 + (count % 3 != 0 ? 1 : 0);
    const int rest = count - layout.rows1;
    layout.last2 = layout.rows1 + rest / 2 + (rest % 2 != 0 ? 1 : 0);
    layout.x1 = 17 - width / 2;
    layout.x2 = 41 - width / 2;
    layout.x3 = 65 - width / 2;
    layout.y0 = 14 - layout.rows1 / 2;
  }
  return layout;
}

EntryPlace EntryPosition(const MenuLayout& layout, int s) {
  if (layout.columns == 1 || s <= layout.rows1) return {layout.x1, layout.y0 + s};
  if (layout.columns == 2 || s <= layout.last2) return {layout.x2, layout.y0 + s - layout.rows1};
  return {layout.x3, layout.y0 + s - layout.last2};
}

int ColumnLeft(const MenuLayout& layout, int s, int count) {
  switch (layout.columns) {
    case 2:
      return ColumnRight(layout, s, count);  // two columns: Left and Right alike
    case 3:
      if (s > layout.last2) return s - layout.last2 + layout.rows1;
      if (s > layout.rows1) return s - layout.rows1;
      return std::min(s + layout.last2, count);
    default:
      return s;
  }
}

int ColumnRight(const MenuLayout& layout, int s, int count) {
  switch (layout.columns) {
    case 2:
      return std::min(s > layout.rows1 ? s - layout.rows1 : s + layout.rows1, count);
    case 3:
      if (s > layout.last2) return s - layout.last2;
      if (s > layout.rows1) return std::min(s - layout.rows1 + layout.last2, count);
      return s + layout.rows1;
    default:
      return s;
  }
}

}  // namespace selfdoc
