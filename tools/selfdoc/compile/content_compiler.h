#pragma once
// Compiles a Manuscript into the DocumentContent that a version-2 payload
// stores: the settings, strings of any length, sections with their levels,
// the lines as written (never packed) and the links, refusing only what no
// version can hold, with the source line that caused it.

#include <cstddef>

#include "document/payload_v2.h"
#include "selfdoc/compile/compiler.h"

namespace selfdoc::authoring {

// Version 2's limits as the tool holds them (the longest line is
// kMaxVersion2Line): 16 million lines, 256 MiB of text.
inline constexpr std::size_t kMaxVersion2Lines = v2::kMaxStoredLines;
inline constexpr std::size_t kMaxVersion2TextBytes = v2::kMaxTextBytes;

// The result's content is set on success (formatVersion 2); its warnings are
// those of the manuscript alone: the document's own checks come once it is
// loaded.
CompileResult CompileContent(const Manuscript& manuscript);

}  // namespace selfdoc::authoring
