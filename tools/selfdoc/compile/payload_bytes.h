#pragma once
// The payload a compiled document is bound with, in the version it was
// compiled for, and the document that payload loads as.

#include <cstdint>
#include <vector>

#include "document/document.h"
#include "selfdoc/compile/compiler.h"

namespace selfdoc::authoring {

// The payload bytes, trailer included, of a compiled document (ok()).
std::vector<std::uint8_t> PayloadBytes(const CompileResult& compiled);

// The document, as the viewer loads it; an error when it does not load.
LoadResult LoadCompiled(const CompileResult& compiled);

}  // namespace selfdoc::authoring
