#pragma once
// The entry menu: the document's entries on a screen of their own (the
// built-in one with its frame and banner, or the document's picture), from
// which the reader picks the section to read, cancels, or quits.

#include <cstdint>
#include <string_view>

#include "menus/menu_colours.h"
#include "menus/menu_keys.h"
#include "menus/menu_layout.h"
#include "menus/menu_state.h"
#include "viewer/viewer.h"

namespace selfdoc {

class EntryMenu {
 public:
  explicit EntryMenu(Viewer& viewer) : viewer_(viewer) {}
  EntryMenu(const EntryMenu&) = delete;
  EntryMenu& operator=(const EntryMenu&) = delete;

  MenuState state;

  // Trailing blanks off every entry, then all padded to the widest; once,
  // before the menu is first shown.
  void PrepareMenuEntries();

  // Shows the menu and runs the selection; afterwards the viewer shows the
  // accepted entry's section (true), or what it showed before after a cancel
  // (false). Does not return when the reader quits. Does nothing (false) with
  // fewer than two entries.
  bool ShowMenu();

  // The layout for the entries as they stand, on the screen's rows, scrolled
  // to show the highlighted entry; in three columns the entries are first cut
  // to 22 characters, for the rest of the run.
  MenuLayout Layout();

 private:
  // The whole menu: blank screen, background, entries, prompt, and the quit
  // box when it is open.
  void DrawMenu();
  void DrawBuiltInScreen();
  void DrawPicture();
  // Entries scrolled out of the rows, or under a mark, are not drawn.
  void DrawEntry(int s, TextAttr attr);
  void DrawScrollMarks();
  // The entry drawn at the cell, or 0.
  int EntryAt(int x, int y) const;
  void DrawQuitBox();
  void BlankQuitBox();
  int QuitBoxRow() const;
  // Runs the keys until an entry is accepted (true) or the menu cancelled
  // (false); ends the program on a quit.
  bool RunSelection();
  // Asks "Quit ? (Y/N)"; true when the reader said yes.
  bool AskQuit();
  // Gives the screen back and ends the program with code 0.
  void Quit();

  Viewer& viewer_;
  MenuColours colours_;
  MenuLayout layout_;
  bool quitBoxOpen_ = false;
  int scroll_ = 0;  // rows of every column scrolled away, kept between openings
};

}  // namespace selfdoc
