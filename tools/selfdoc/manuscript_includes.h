#pragma once
// "@include FILE" in a plain manuscript: the lines of FILE, a path relative to
// the file that includes it, stand in the place of that line, so that a
// manual can keep each chapter in a file of its own. An included file may
// include others; one that includes itself, however far round, is refused
// with the chain that leads back to it. Every message about a line names the
// file and the line it came from.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

// Where a line of the whole text came from: files[file], its line (from 1).
struct LineOrigin {
  std::uint32_t file = 0;
  int line = 0;
};

struct IncludedManuscript {
  std::string text;                // the manuscript with every included file in place
  std::vector<std::string> files;  // as messages name them: the manuscript first, then each included file
  std::vector<std::string> includedPaths;  // the paths of the included files, as opened
  std::vector<LineOrigin> origins;         // of each line of text; empty when nothing was included
  std::vector<Diagnostic> errors;          // includes refused, at their lines of text

  // "FILE:LINE:COLUMN: reason" at the file and line the diagnostic's line of
  // text came from ("FILE:LINE:" without a column, "FILE:" without a line).
  std::string Locate(const Diagnostic& diagnostic) const;
};

// text is the manuscript named shownName in messages, read from path
// (empty: standard input, whose includes are relative to the current
// directory).
IncludedManuscript ExpandIncludes(std::string_view text, const std::string& shownName, const std::string& path);

// The manuscript as it stands, for a text that includes nothing (Markdown).
IncludedManuscript WithoutIncludes(std::string_view text, const std::string& shownName);

}  // namespace selfdoc::authoring
