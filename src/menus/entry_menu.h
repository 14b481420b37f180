#pragma once
// The entry menu: the document's entries on a screen of their own (the
// built-in one with its frame and banner, or the document's picture), from
// which the reader picks the section to read, cancels, or quits. The entries
// stand in up to three columns, or, where the run's settings make them a
// table of contents, in a tree of one column whose entries open and close
// (entry_menu_contents.cpp).

#include <cstdint>
#include <string_view>

#include "menus/contents_tree.h"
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
  // One key or mouse report of the selection, its outcome.
  MenuOutcome ActOnInput(const Keyboard::KeyOrMouse& input);

  // The rows the banner takes at the top of the menu now.
  int BannerRowsNow() const;

  // The table of contents.
  bool Contents() const { return viewer_.state().settings.tableOfContents; }
  // The tree made at the first opening, the highlighted entry shown.
  void PrepareContents();
  MenuLayout ContentsLayout();
  void DrawContents();
  // Row r of the tree in attr, and its text, cut to the column's width.
  void DrawContentsRow(int r, TextAttr attr);
  std::string ContentsRowText(int s) const;
  // The prompt, or the highlighted entry's whole heading where its row cuts it.
  void DrawContentsStatusRow();
  int ContentsEntryAt(int x, int y) const;
  // Asks "Quit ? (Y/N)"; true when the reader said yes.
  bool AskQuit();
  // Gives the screen back and ends the program with code 0.
  void Quit();

  Viewer& viewer_;
  MenuColours colours_;
  MenuLayout layout_;
  bool quitBoxOpen_ = false;
  int scroll_ = 0;  // rows of every column scrolled away, kept between openings
  ContentsTree tree_;  // open and closed entries, kept between openings
  bool treeMade_ = false;
};

}  // namespace selfdoc
