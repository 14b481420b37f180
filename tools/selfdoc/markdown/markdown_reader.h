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
};

MarkdownResult ReadMarkdown(std::string_view text, const std::string& fileName);

// A warning said more than three times is said three times, the third
// saying how many more there are.
void CollapseRepeats(std::vector<Diagnostic>& warnings);

// Whether path names a Markdown file: it ends in ".md", ".markdown",
// ".mdown", ".mkd" or ".mkdn", in any case.
bool IsMarkdownPath(std::string_view path);

}  // namespace selfdoc::authoring
