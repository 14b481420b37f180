// Giving the screen back to the shell: before every end of the program and
// before a program named in the text is run.

#include "viewer/viewer.h"

namespace selfdoc {

void Viewer::RestoreScreen() {
  screen_.video.BlinkOn(state_.displayType);
  screen_.windows.ShowCursor();
  Console& console = screen_.console;
  console.SetAttr(state_.savedTextAttr);
  console.ResetWindow();
  console.Clear();
}

}  // namespace selfdoc
