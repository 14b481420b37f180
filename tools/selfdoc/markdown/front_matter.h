#pragma once
// The front matter of a Markdown manuscript: a block at the very top between
// two lines "---", read as YAML. The keys that are the names of the
// manuscript's settings (directives.h) give those settings, their values
// written as the settings' arguments (a list gives the setting once for
// each item: several info lines). Other keys, which static site generators
// and man-page sites use (section, category, layout), are left out with one
// warning; a block that is no YAML mapping at all is left out so too. The
// settings themselves are read, and refused, by the manuscript reader.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/image_layout.h"
#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

struct FrontMatter {
  Settings settings;
  bool titleGiven = false;
  bool pageBreakGiven = false;
  bool outputGiven = false;
  int lineCount = 0;  // the lines of the block, both "---" included; 0 when there is none
  std::size_t size = 0;  // its bytes, up to and including the closing line's end
};

struct FrontMatterResult {
  std::optional<FrontMatter> frontMatter;
  Diagnostic error;
  std::vector<Diagnostic> warnings;
  std::string outsideCp437;  // the text settings' characters outside code page 437, said as a reason; or empty
};

// titleMax: the longest title the document holds; a longer one is cut at a
// word, with a warning. utf8: the settings keep every character, in UTF-8.
FrontMatterResult ReadFrontMatter(std::string_view text, std::size_t titleMax = layout::kTitleMax, bool utf8 = false);

}  // namespace selfdoc::authoring
