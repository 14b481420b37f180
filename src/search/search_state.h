#pragma once
// The state of find and repeat: one instance per viewer, kept for the whole
// run by the TextSearch that the frame creates.

#include <string>
#include <vector>

#include "platform/bounded_string.h"
#include "platform/screen_grid.h"

namespace selfdoc {

struct SearchState {
  // As the reader typed it (UTF-8 in a UTF-8 document, whose characters may
  // take several bytes each).
  LineText searchText;
  LineText searchPattern;  // searchText with a..z made capital: what F looks for in a classic document
  bool globalSearch = true;         // the whole manuscript; else the current section
  int searchFirst = 1;              // the range of the last search F started
  int searchLast = 0;
  int searchResume = 0;  // the line after the last hit; 0 before the first hit
  // The line being searched. A hit leaves here the screen row its line is
  // drawn on (which the next search does not read: it starts at searchResume).
  int searchLine = 1;
  bool repeatSearch = false;  // set while a repeated search runs
  // The match shown last: its line and position in the decoded text (from
  // 1); 0 while none is. The directed searches (/ ? n N) go on from it while
  // its line is in the window.
  int hitLine = 0;
  int hitPos = 0;
  // The texts searched for, the oldest first, each once; the / and ? prompts
  // recall them with Up and Down.
  std::vector<std::string> history;
  TextAttr hitAttr = 0x30;    // the found characters' colour
  // After a directed search every match in the window is lit in hitAttr,
  // the one shown last in currentHitAttr, until Esc or an empty search.
  bool lit = false;
  TextAttr currentHitAttr = 0x60;
  // The text was given to / or ?: its capitals and the "re:" marker count
  // (Matcher::Prepare).
  bool smartCase = false;
  int hitLength = 0;  // of the match shown
  // For the "3 of 17" note, once counted is set (a new text clears it): the
  // lines that hold matches, rising, the matches in the lines before each of
  // them, and the whole count. Kept for the lines with matches only, so that
  // a manuscript of millions of lines takes no memory by the line.
  bool counted = false;
  std::vector<int> matchLines;
  std::vector<int> matchesBefore;
  int matchCount = 0;
};

}  // namespace selfdoc
