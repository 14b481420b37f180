#pragma once
// Where the entry menu puts its entries: one column for up to 16 entries, two
// for up to 32, three beyond, centred on the 80 columns; and how Left and
// Right move the highlight between the columns. Entries count from 1.
//
// The rows follow a 25-row screen; a taller screen keeps them. A shorter one
// moves them up by half the rows it lacks, within the rows between the frame's
// top (or the banner) and the prompt; where the tallest column does not fit
// there, every column scrolls by the same rows, with a mark in a column's
// first row while it has entries above and in its last row while it has
// entries below.

namespace selfdoc {

// Entries longer than this are cut in the three-column layout.
inline constexpr int kThreeColumnEntryWidth = 22;

struct MenuLayout {
  int columns = 1;
  int x1 = 0, x2 = 0, x3 = 0;  // first screen column of each column's entries
  int y0 = 0;                  // the row above the first entry of every column
  int rows1 = 0;               // entries in column 1 (two and three columns)
  int last2 = 0;               // the last entry of column 2 (three columns)
  // The rows entries may take, and how many rows of every column lie above
  // them (0 unless the columns scroll).
  int firstRow = 2;
  int lastRow = 24;
  int scroll = 0;
  int tallest = 0;  // entries in the tallest column
};

// The screen the menu stands on.
struct MenuScreen {
  int screenRows = 25;
  int bannerRows = 0;  // rows from the top that the banner takes; 0 without one
};

struct EntryPlace {
  int x = 0;
  int y = 0;
  friend bool operator==(const EntryPlace&, const EntryPlace&) = default;
};

// The layout of count entries of width characters each. For three columns the
// caller cuts wider entries to kThreeColumnEntryWidth first. On 25 rows
// without a banner unless a screen is given.
MenuLayout WorkOutMenuLayout(int count, int width, const MenuScreen& screen = {});

// The table of contents: one column of rows rows from column
// kContentsLeft, kContentsWidth wide, from the row after the frame's top (or
// the banner) with a blank row on either side where the screen has room,
// scrolling as the columns do.
inline constexpr int kContentsLeft = 5;
inline constexpr int kContentsWidth = 72;
MenuLayout WorkOutContentsLayout(int rows, const MenuScreen& screen);

// The screen position of entry s (a row outside the window when it is
// scrolled away).
EntryPlace EntryPosition(const MenuLayout& layout, int s);

// Entry s stands in the window, not under a mark.
bool EntryShown(const MenuLayout& layout, int s, int count);

// The columns' marks: in column c (1 to columns), whether it has entries
// above the window (marked in firstRow) or below it (marked in lastRow).
bool MoreAbove(const MenuLayout& layout, int c, int count);
bool MoreBelow(const MenuLayout& layout, int c, int count);

// The scroll that shows entry s, moved from the layout's as little as it can.
int ScrollToShow(const MenuLayout& layout, int s, int count);

// The entry to the left or right of s: the same row of the neighbouring
// column, within count entries. One column: s itself.
int ColumnLeft(const MenuLayout& layout, int s, int count);
int ColumnRight(const MenuLayout& layout, int s, int count);

}  // namespace selfdoc
