#include "menus/menu_layout.h"

#include <algorithm>

namespace selfdoc {

namespace {

// The rows the 25-row layout was made for.
constexpr int kLayoutRows = 25;

// Every division drops the remainder.
MenuLayout TwentyFiveRowLayout(int count, int width) {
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

// The column of entry s (1 to 3), and its row within that column (from 1).
int ColumnOf(const MenuLayout& layout, int s) {
  if (layout.columns == 1 || s <= layout.rows1) return 1;
  if (layout.columns == 2 || s <= layout.last2) return 2;
  return 3;
}

int RowInColumn(const MenuLayout& layout, int s) {
  switch (ColumnOf(layout, s)) {
    case 1:
      return s;
    case 2:
      return s - layout.rows1;
    default:
      return s - layout.last2;
  }
}

// The entries in column c.
int ColumnSize(const MenuLayout& layout, int c, int count) {
  if (layout.columns == 1) return c == 1 ? count : 0;
  const int end2 = layout.columns == 2 ? count : layout.last2;
  switch (c) {
    case 1:
      return layout.rows1;
    case 2:
      return end2 - layout.rows1;
    case 3:
      return layout.columns == 3 ? count - layout.last2 : 0;
    default:
      return 0;
  }
}

int WindowRows(const MenuLayout& layout) { return layout.lastRow - layout.firstRow + 1; }

// Row r of a column of size entries, under the given scroll, is in the window
// and not under a mark.
bool RowShown(const MenuLayout& layout, int scroll, int r, int size) {
  const int top = scroll + 1 + (scroll > 0 ? 1 : 0);
  const int bottom = scroll + WindowRows(layout) - (size > scroll + WindowRows(layout) ? 1 : 0);
  return r >= top && r <= bottom;
}

}  // namespace

MenuLayout WorkOutMenuLayout(int count, int width, const MenuScreen& screen) {
  MenuLayout layout = TwentyFiveRowLayout(count, width);
  layout.tallest = layout.columns == 1 ? count : layout.rows1;
  layout.firstRow = screen.bannerRows > 0 ? screen.bannerRows + 1 : 2;
  layout.lastRow = screen.screenRows - 1;
  // A screen of 25 rows or more holds every 25-row layout, banner included.
  if (screen.screenRows >= kLayoutRows) return layout;
  layout.y0 -= (kLayoutRows - screen.screenRows + 1) / 2;
  if (layout.tallest <= WindowRows(layout)) {
    layout.y0 = std::clamp(layout.y0, layout.firstRow - 1, layout.lastRow - layout.tallest);
  } else {
    layout.y0 = layout.firstRow - 1;
  }
  return layout;
}

MenuLayout WorkOutContentsLayout(int rows, const MenuScreen& screen) {
  // A blank row under the top and above the bottom edge while at least
  // this many rows remain between them.
  constexpr int kRoomForBlankRows = 8;
  MenuLayout layout;
  layout.columns = 1;
  layout.x1 = kContentsLeft;
  layout.tallest = rows;
  layout.firstRow = screen.bannerRows > 0 ? screen.bannerRows + 1 : 2;
  layout.lastRow = screen.screenRows - 1;
  if (WindowRows(layout) >= kRoomForBlankRows) {
    ++layout.firstRow;
    --layout.lastRow;
  }
  layout.y0 = layout.firstRow - 1;
  return layout;
}

EntryPlace EntryPosition(const MenuLayout& layout, int s) {
  const int y = layout.y0 + RowInColumn(layout, s) - layout.scroll;
  switch (ColumnOf(layout, s)) {
    case 1:
      return {layout.x1, y};
    case 2:
      return {layout.x2, y};
    default:
      return {layout.x3, y};
  }
}

bool EntryShown(const MenuLayout& layout, int s, int count) {
  if (s < 1 || s > count) return false;
  if (layout.tallest <= WindowRows(layout)) return true;
  return RowShown(layout, layout.scroll, RowInColumn(layout, s), ColumnSize(layout, ColumnOf(layout, s), count));
}

bool MoreAbove(const MenuLayout& layout, int c, int count) {
  return layout.scroll > 0 && ColumnSize(layout, c, count) > 0;
}

bool MoreBelow(const MenuLayout& layout, int c, int count) {
  return ColumnSize(layout, c, count) > layout.scroll + WindowRows(layout);
}

// A window of three rows or more shows any row under some scroll: the row
// with a mark above it and room for one below.
int ScrollToShow(const MenuLayout& layout, int s, int count) {
  if (layout.tallest <= WindowRows(layout) || s < 1 || s > count) return 0;
  const int r = RowInColumn(layout, s);
  const int size = ColumnSize(layout, ColumnOf(layout, s), count);
  const int most = layout.tallest - WindowRows(layout);
  int scroll = std::clamp(layout.scroll, 0, most);
  while (scroll > 0 && r < scroll + 2) --scroll;
  while (scroll < most && !RowShown(layout, scroll, r, size)) ++scroll;
  return scroll;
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
