#pragma once
// Where the help file HELP.DOC lies.

#include "viewer/viewer.h"

namespace selfdoc {

// Looks for "HELP.DOC" in the current directory, then along the PATH, then in
// the program's own directory, and sets helpFileFound and helpFilePath. A full
// path longer than helpFilePath holds counts as not found.
void FindHelpFile(Viewer& viewer);

}  // namespace selfdoc
