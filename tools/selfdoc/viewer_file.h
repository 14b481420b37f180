#pragma once
// Reads the viewer runtime that `build` binds a document to.

#include <string>

#include "selfdoc/compile/binder.h"

namespace selfdoc::authoring {

// Reads the viewer at viewerPath and gives its runtime, refusing the running
// tool itself and anything that is not a selfdoc viewer.
RuntimeResult ReadViewer(const std::string& viewerPath);

}  // namespace selfdoc::authoring
