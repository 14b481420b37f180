#pragma once
// Strings of any length on fields of a fixed width: a title, a banner line, a
// menu entry, a caption. What fits stands as it is; a longer text is cut at
// the last blank that leaves room for "..." after it (within a single long
// word, at the field's edge). A classic document's strings always fit their
// fields, so no classic screen shows the dots.

#include <cstddef>
#include <string>
#include <string_view>

namespace selfdoc {

inline constexpr std::string_view kCutMark = "...";

// text as it stands on width columns.
std::string FitAtWord(std::string_view text, std::size_t width);

}  // namespace selfdoc
