// The viewer's start-up before the first display.

#include <string>

#include "viewer/viewer.h"

namespace selfdoc {

void Viewer::Prepare() {
  ViewerState& s = state_;
  // Taken before ChooseColourScheme, which may end the program on a bad parameter; the line after
  // that call replaces it with the attribute then in force.
  s.savedTextAttr = screen_.console.Attr();
  SetUpScreen();
  // 0 means no bookmark, and stands unless RecallBookmark finds one.
  s.bookmarkLine = 0;
  ChooseColourScheme();
  s.savedTextAttr = screen_.console.Attr();
  s.lineCount = image_.lineCount();
  RecallBookmark();
  s.columnOffset = 0;
  UseTextAttr();
  if (ColourDisplay()) {
    SetMessageAttr();
  } else {
    s.messageAttr = MakeAttr(15, 0);
  }
  // A marked block must stand out from the text.
  if (BackgroundOf(s.markAttr) == BackgroundOf(s.textAttr)) s.markAttr = MakeAttr(7, 0);
  screen_.windows.FillRect({1, 1, ScreenGrid::kColumns, s.screenRows}, 7, 0, ' ');
  screen_.windows.HideCursor();
  PlaceWindow(1);
  s.marginBlanks.assign(std::string(image_.leftMargin(), ' '));
}

// Copies the path, so the caller's view need not outlive the call; an empty path still counts as
// found.
void Viewer::SetHelpFile(std::optional<std::string_view> path) {
  state_.helpFileFound = path.has_value();
  state_.helpFilePath = path.value_or("");
}

}  // namespace selfdoc
