#pragma once
// The lines of a code block: verbatim, tabs expanded to the next multiple of
// eight columns, emphasised as code. A line longer than a stored line may be
// goes on onto continuation lines that begin with a continuation mark (»).

#include <string>
#include <string_view>
#include <vector>

#include "selfdoc/markdown/transliteration.h"

namespace selfdoc::authoring {

struct CodeLine {
  std::string bytes;  // stored bytes, emphasis included
  int sourceLine = 0;
  bool continued = false;  // a continuation of the line before
};

// The code block's literal text from source line firstLine on; maxLength:
// the characters a line may have.
std::vector<CodeLine> CodeLines(std::string_view literal, int firstLine, std::size_t maxLength, Transliterator& transliterator);

// A code line's characters, tabs expanded.
std::string ExpandTabs(std::string_view utf8, int line, Transliterator& transliterator);

}  // namespace selfdoc::authoring
