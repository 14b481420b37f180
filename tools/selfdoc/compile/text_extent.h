#pragma once
// Where a manuscript's text is too wide for the screen or too large for the
// document, said so that the author knows which lines to mend and where to
// split.

#include <optional>

#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

// The warning of the text lines wider than the 80-column screen (the left
// margin included), with their source lines; none when every line fits.
std::optional<Diagnostic> WideLinesWarning(const Manuscript& manuscript);

// The note of the largest sections and their bytes, for text that does not
// fit; none when the manuscript has no sections.
std::optional<Diagnostic> LargestSectionsNote(const Manuscript& manuscript);

}  // namespace selfdoc::authoring
