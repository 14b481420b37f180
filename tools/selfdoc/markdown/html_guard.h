#pragma once
// A look at raw HTML before the HTML5 parser gets it. The parser takes time
// in proportion to the elements open at each tag, and a hostile block can
// open tens of thousands; this scan bounds that number from above, cheaply,
// so that a block too deep for the parser is never handed to it.

#include <cstddef>
#include <string>
#include <string_view>

namespace selfdoc::authoring {

// Deeper than this, raw HTML is not parsed (browsers cap their trees too).
inline constexpr std::size_t kMaxHtmlNesting = 100;
// A tag with more attributes than this is not parsed either: the parser
// compares each new attribute with all before it.
inline constexpr std::size_t kMaxHtmlAttributes = 64;

struct HtmlShape {
  // At least as many elements as the parser ever holds open, a few implied
  // ones aside; a construct the scan cannot follow counts as open for good.
  std::size_t nesting = 0;
  std::size_t widestTag = 0;  // the most attributes of one tag
};

HtmlShape ScanHtml(std::string_view html);

// Whether the parser may have html.
inline bool IsTameHtml(const HtmlShape& shape) {
  return shape.nesting <= kMaxHtmlNesting && shape.widestTag <= kMaxHtmlAttributes;
}

// html without its tags, comments and declarations: the text a reader sees
// of it, its character references still to be read.
std::string HtmlWithoutTags(std::string_view html);

}  // namespace selfdoc::authoring
