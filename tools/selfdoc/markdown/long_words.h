#pragma once
// Words too long for their room, an address above all, broken where a
// reader expects them to go on: after a "/" (or, in a word without one that
// fits, at the room), each further piece on a line of its own.

#include <cstddef>
#include <string_view>

#include "selfdoc/manuscript/styled_text.h"

namespace selfdoc::authoring {

// The longest piece of a word that cannot break: the word itself, or the
// longest run up to and including a "/" of an address.
// utf8: lengths in cells.
std::size_t LongestUnbreakable(std::string_view word, bool utf8 = false);

// text with each word longer than room broken after its "/" into pieces of at
// most room characters (a piece without a "/" that fits is cut at room), a
// hard break before each further piece, which begins with mark (a
// continuation mark, or empty). How many words were broken is added to
// *broken.
// utf8: the text is UTF-8, its lengths cells, and no cut falls inside a character.
StyledText BreakLongWords(const StyledText& text, std::size_t room, std::string_view mark = {}, int* broken = nullptr,
                          bool utf8 = false);

}  // namespace selfdoc::authoring
