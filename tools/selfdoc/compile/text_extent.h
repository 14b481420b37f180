#pragma once
// Where a manuscript's text is too large for the document, said so that the
// author knows where to split.

#include <optional>

#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

// The note of the largest sections and their bytes, for text that does not
// fit; none when the manuscript has no sections.
std::optional<Diagnostic> LargestSectionsNote(const Manuscript& manuscript);

}  // namespace selfdoc::authoring
