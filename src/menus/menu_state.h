#pragma once
// The entry menu's state: one instance per viewer, kept for the whole run by
// the EntryMenu that the frame creates.

namespace selfdoc {

struct MenuState {
  int menuSelection = 1;   // the highlighted entry, from 1; kept between openings
  int menuEntryWidth = 0;  // the common width of all entries
};

}  // namespace selfdoc
