#pragma once
// The layout of a parsed Markdown document as manuscript lines: headings of
// the two highest levels (every level, in version 2) start the sections and
// name their menu entries, paragraphs
// are wrapped to the text width, lists, quotes, code, tables and rules are
// drawn in code page 437 (docs/manuscript-format.md, "Markdown input").

#include <string>
#include <string_view>
#include <vector>

#include "selfdoc/manuscript/manuscript.h"

struct cmark_node;

namespace selfdoc::authoring {

// Adds the document's lines and sections to manuscript (whose settings are
// read already; titleGiven: the front matter named the title, so the first
// level-1 heading does not). What is left out or changed is warned of; a
// refusal gives false and error.
// formatVersion 2: every heading outside containers starts a section at its
// level, nothing is cut, code lines are not broken and links are kept as
// links. classicLosses (version 1) gets what the classic layout lost.
struct LayoutVersion {
  int formatVersion = 1;
  std::vector<std::string>* classicLosses = nullptr;
  // utf8: every character is kept, the lines stored as UTF-8 (the
  // manuscript's encoding), widths counted in cells. outsideCp437 is set
  // where the text has characters outside code page 437; utf8Allowed: the
  // classic layout counts them among its losses.
  bool utf8 = false;
  bool utf8Allowed = false;
  bool* outsideCp437 = nullptr;
};
bool LayOutMarkdown(cmark_node* document, bool titleGiven, Manuscript& manuscript, std::vector<Diagnostic>& warnings,
                    Diagnostic& error, LayoutVersion version = {});

// text cut to at most limit characters at a blank, or at limit where the
// first word is longer.
std::string CutAtWord(std::string_view text, std::size_t limit);

}  // namespace selfdoc::authoring
