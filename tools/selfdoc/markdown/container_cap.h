#pragma once
// A look at the Markdown text before cmark-gfm reads it. cmark-gfm builds a
// node for every quote and list item a line opens, so that one line of
// ">>>>…" or "- - - …" costs hundreds of bytes for each of its characters.
// The layout shows no level below kMaxLayoutNesting and lays out what is
// deeper flat, so a line's quote and list markers past the first
// kMaxLayoutNesting + 1 are cut out first: the layout of the line is the same.

#include <string>
#include <string_view>

namespace selfdoc::authoring {

struct CappedText {
  std::string text;
  int linesCut = 0;  // the lines that lost markers
};

// text with every line's quote and list markers past the first keep cut
// out. A line in a fenced code block or a block of raw HTML, or a marker
// the scan cannot be sure opens a container, is left as it stands.
CappedText CapContainerMarkers(std::string_view text, int keep);

}  // namespace selfdoc::authoring
