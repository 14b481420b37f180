#pragma once
// Find and repeat: F asks for a text and a scope (the whole manuscript or the
// current section) and looks for it line by line without regard to the case
// of a..z; R, Enter and Ctrl-L look again from the line after the last hit.
// A hit brings its line to the twelfth screen row (or its own row near the
// top; the window's middle row where the window ends above row 12) and
// paints the found characters where the window shows them.

#include "search/search_state.h"
#include "viewer/viewer.h"

namespace selfdoc {

class TextSearch {
 public:
  explicit TextSearch(Viewer& viewer) : viewer_(viewer) {}
  TextSearch(const TextSearch&) = delete;
  TextSearch& operator=(const TextSearch&) = delete;

  SearchState state;

  // Asks the questions (unless repeatSearch is set), searches, and shows the
  // hit or the failure message.
  void FindText();
  // The last search again, without questions; nothing while searchText is
  // empty.
  void RepeatSearch();

 private:
  // The scope question; sets globalSearch. False when the reader cancelled it.
  bool AskScope();
  // Searches searchLine .. searchLast; pos of the hit (from 1), 0 when there
  // is none, -1 when Esc ended the search.
  int SearchLines();
  // Writes the percentage between the brackets of " Searching (    ) ", and
  // shows the screen when the last showing is long enough ago.
  void ShowProgress();
  // The window moved to the hit in line h, found at pos, drawn and painted.
  void ShowHit(int h, int pos);
  void ReportSearchFailure();

  Viewer& viewer_;
  long long progressShownAt_ = 0;  // clock milliseconds when the screen was last shown during a search
};

}  // namespace selfdoc
