#pragma once
// Strings of any length on fields of a fixed width: a title, a banner line, a
// menu entry, a caption. What fits stands as it is; a longer text is cut at
// the last blank that leaves room for "..." after it (within a single long
// word, at the field's edge). A classic document's strings always fit their
// fields, so no classic screen shows the dots.
//
// A document's strings are measured as its text is written: a byte a cell in
// code page 437, by cells in UTF-8, where a cut never falls inside a
// character or a cluster.

#include <cstddef>
#include <string>
#include <string_view>

#include "document/text_encoding.h"

namespace selfdoc {

inline constexpr std::string_view kCutMark = "...";

// text as it stands on width columns.
std::string FitAtWord(std::string_view text, std::size_t width);
std::string FitAtWord(std::string_view text, std::size_t width, TextEncoding encoding);

// The cells text takes on screen.
int ShownWidth(std::string_view text, TextEncoding encoding);
// The longest start of text that takes at most cells: its length in bytes.
std::size_t CutToWidth(std::string_view text, int cells, TextEncoding encoding);
// text cut to width cells, or padded to them with blanks.
std::string FitToWidth(std::string_view text, int width, TextEncoding encoding);

}  // namespace selfdoc
