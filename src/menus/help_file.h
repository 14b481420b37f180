#pragma once
// Where the help file HELP.DOC lies.

#include "viewer/viewer.h"

namespace selfdoc {

// Looks for "HELP.DOC" in the current directory, then along the PATH, then in
// the program's own directory, and gives the viewer what it found.
void FindHelpFile(Viewer& viewer);

}  // namespace selfdoc
