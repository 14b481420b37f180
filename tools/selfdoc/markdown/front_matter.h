#pragma once
// The front matter of a Markdown manuscript: a block at the very top between
// two lines "---", of "key: value" lines whose keys are the names of the
// manuscript's settings (directives.h) and whose values are written as the
// settings' arguments (the one blank after the colon is not part of it).
// Blank lines and lines that begin with "#" are ignored. A key that is no
// setting is refused with its line; the settings themselves are read, and
// refused, by the manuscript reader.

#include <optional>
#include <string>
#include <string_view>

#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

struct FrontMatter {
  Settings settings;
  bool titleGiven = false;
  bool pageBreakGiven = false;
  int lineCount = 0;  // the lines of the block, both "---" included; 0 when there is none
  std::size_t size = 0;  // its bytes, up to and including the closing line's end
};

struct FrontMatterResult {
  std::optional<FrontMatter> frontMatter;
  Diagnostic error;
};

FrontMatterResult ReadFrontMatter(std::string_view text);

}  // namespace selfdoc::authoring
