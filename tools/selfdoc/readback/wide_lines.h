#pragma once
// The text lines of a document that are wider than the 80-column screen, the
// left margin included: the reader scrolls sideways to see their ends. Build
// tells them at their manuscript lines, check at the document's.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"

namespace selfdoc::authoring {

struct WideLines {
  std::vector<int> lines;  // the document's text lines, in order
  std::vector<std::size_t> columns;  // each one's columns, the margin included
  std::size_t widest = 0;  // the columns of the widest, the margin included
};

// Counts the columns as the screen draws the line: a tab's blanks, a
// dictionary entry's letters, every character but the hidden one; the
// markers and the prefix the screen hides take none. Picture lines have
// their own warning and are left out.
WideLines FindWideLines(const Document& document);

// "the text of lines 3, 9 is wider than the 80-column screen (...)": the
// first five of lines named, and how many more.
std::string WideLinesText(const std::vector<int>& lines, std::size_t widest);

// The warning check gives, at the document's lines; none when all fit.
std::optional<std::string> WideLinesWarning(const Document& document);

}  // namespace selfdoc::authoring
