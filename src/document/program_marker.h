#pragma once
// The program marker at the start of a decoded line: "[X", the program's
// command, and "]". Find uses its length to place a hit where the window shows
// it; the program selection uses it to read the command.

#include <string_view>

#include "document/line_format.h"

namespace selfdoc {

// Characters of the leading program marker: 0 when the line does not begin
// with "[X"; else the position (from 1) of the first "]" at position 4 or
// later (a marker names at least one character), or the line's length + 1
// when no "]" closes it. An int, so that a 255-character line without "]"
// gives 256 rather than wrapping to 0.
constexpr int MarkerLength(std::string_view line) {
  if (!line.starts_with(line_format::kProgramMarkerOpen)) return 0;
  const std::size_t close = line.find(line_format::kProgramMarkerClose, line_format::kProgramMarkerOpen.size() + 1);
  return close == std::string_view::npos ? static_cast<int>(line.size()) + 1 : static_cast<int>(close) + 1;
}

}  // namespace selfdoc
