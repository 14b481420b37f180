#pragma once
// `selfdoc view --watch MANUSCRIPT`: shows the document, and each time the
// manuscript or a file it includes is saved, builds it again and shows the
// new document in place of the old. A build that is refused keeps the last
// good document on screen and tells its first refusal on the status row.
// The reader's bookmark (S) goes over to each new document, so that Ctrl-S
// brings the reader back to it. Saves are seen through inotify: the tool
// sleeps until a file changes, the document ends or a signal comes.

#include <ostream>
#include <string>

#include "selfdoc/manuscript_source.h"

namespace selfdoc::authoring {

// The exit code is the last document's, as view's; a signal that ended the
// tool or the document goes to endingSignal.
int ViewWatched(const ManuscriptSource& source, const std::string& viewerPath, std::ostream& err, int* endingSignal);

}  // namespace selfdoc::authoring
