#pragma once
// Reads a Markdown manuscript (CommonMark with GitHub's tables, strikethrough,
// autolinks and task lists, parsed by cmark-gfm) into the Manuscript model,
// so that the compiler's limits and refusals apply as they do to a
// manuscript. docs/manuscript-format.md says how each construct is laid out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

struct MarkdownResult {
  std::optional<Manuscript> manuscript;
  Diagnostic error;                  // when manuscript is empty
  std::vector<Diagnostic> warnings;  // what is left out or changed, by line
  // Laid out for the classic format: what it lost that version 2 keeps
  // (headings past the menu's entries), one phrase each. A title or entry
  // cut at a word is no loss of the kind: the classic layout always did so.
  std::vector<std::string> classicLosses;
  // Said with a refusal of the laid-out text: by how many lines it is too
  // long for a classic document, and its largest sections.
  std::vector<Diagnostic> refusalNotes;
};

// formatVersion: the payload version the layout is for. Version 1's is the
// classic layout; version 2's makes every heading an entry of the table of
// contents at its level, cuts no title or entry, breaks no long line and
// keeps links as links.
// Text outside code page 437 is transliterated, unless utf8Allowed: then
// version 1's layout counts it among its losses, and version 2's keeps every
// character, its lines stored as UTF-8 (and counted in cells), where the text
// has any; a text all in code page 437 is laid out as without it.
MarkdownResult ReadMarkdown(std::string_view text, const std::string& fileName, int formatVersion = 1,
                            bool utf8Allowed = false);

// A warning said more than three times is said three times, the third
// saying how many more there are.
void CollapseRepeats(std::vector<Diagnostic>& warnings);

// Whether path names a Markdown file: it ends in ".md", ".markdown",
// ".mdown", ".mkd" or ".mkdn", in any case.
bool IsMarkdownPath(std::string_view path);

}  // namespace selfdoc::authoring
