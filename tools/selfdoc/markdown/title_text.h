#pragma once
// The text a heading gives the document's title: its words without images
// (a row of badges) or link addresses, and, cut to the title's room, ending
// at a word with "...".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gumbo.h>

struct cmark_node;

namespace selfdoc::authoring {

// A heading's text without its images and link addresses, as UTF-8.
std::string TitleText(cmark_node* heading);
std::string TitleText(const GumboNode* heading);

// The levels of the headings (<h1> to <h6>) of a block of raw HTML, in their
// order, those in lists, quotes and tables left out.
std::vector<int> HtmlHeadingLevels(std::string_view html);

// text cut to at most limit characters: at a word, with "..." after it.
std::string CutTitle(std::string_view text, std::size_t limit);

}  // namespace selfdoc::authoring
