#pragma once
// Where the entry menu puts its entries: one column for up to 16 entries, two
// for up to 32, three beyond, centred on the 80 columns; and how Left and
// Right move the highlight between the columns. Entries count from 1.

namespace selfdoc {

// Entries longer than this are cut in the three-column layout.
inline constexpr int kThreeColumnEntryWidth = 22;

struct MenuLayout {
  int columns = 1;
  int x1 = 0, x2 = 0, x3 = 0;  // first screen column of each column's entries
  int y0 = 0;                  // the row above the first entry of every column
  int rows1 = 0;               // entries in column 1 (two and three columns)
  int last2 = 0;               // the last entry of column 2 (three columns)
};

struct EntryPlace {
  int x = 0;
  int y = 0;
  friend bool operator==(const EntryPlace&, const EntryPlace&) = default;
};

// The layout of count entries of width characters each. For three columns the
// caller cuts wider entries to kThreeColumnEntryWidth first.
MenuLayout WorkOutMenuLayout(int count, int width);

// The screen position of entry s.
EntryPlace EntryPosition(const MenuLayout& layout, int s);

// The entry to the left or right of s: the same row of the neighbouring
// column, within count entries. One column: s itself.
int ColumnLeft(const MenuLayout& layout, int s, int count);
int ColumnRight(const MenuLayout& layout, int s, int count);

}  // namespace selfdoc
