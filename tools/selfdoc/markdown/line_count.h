#pragma once
// A Markdown text laid out in more lines than a classic document holds: by
// how many, and the sections that hold the most, where a split helps most.

#include <optional>

#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

// The warning, at the source line of the first line past the limit; none
// when the lines fit.
std::optional<Diagnostic> TooManyLines(const Manuscript& manuscript);

}  // namespace selfdoc::authoring
