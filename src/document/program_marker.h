#pragma once
// The program marker at the start of a line: "[X", up to two options, ":",
// the program's command, and "]". Find uses its length to place a hit where
// the window shows it; the program selection and the authoring tool read the
// command through MarkerCommand, so that both cut it the same way.

#include <cstddef>
#include <string_view>

#include "document/line_format.h"

namespace selfdoc {

// The longest command (between ":" and "]", the program's name included) the
// viewer runs. A longer one is refused by the authoring tool and not run by
// the viewer.
inline constexpr std::size_t kMaxMarkerCommand = 80;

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

// Where a marker's options and command lie in its line.
struct MarkerParts {
  bool noPause = false;     // "-P" (or "-p")
  bool noSwap = false;      // "-S" (or "-s")
  bool hasCommand = false;  // a ":" follows the options
  std::string_view command;  // from just after that ":" to the closing "]" (or the line's end), whole
};

// Up to two options ("-" and a letter, blanks allowed before each) after
// "[X", then the first ":" at or after them; the command runs from there to
// the first "]" after the character that follows the colon (which never
// closes it), or to the end of the marker. Every scan stops where the screen
// ends the marker it hides (the first "]" after "[X", else the line's end),
// so that no character the reader sees is part of the command. line begins
// with "[X".
constexpr MarkerParts SplitMarker(std::string_view line) {
  MarkerParts parts;
  if (const std::size_t hidden = line.find(line_format::kProgramMarkerClose, line_format::kProgramMarkerOpen.size());
      hidden != std::string_view::npos) {
    line = line.substr(0, hidden + 1);
  }
  const auto at = [line](std::size_t i) { return i < line.size() ? line[i] : '\0'; };
  std::size_t i = line_format::kProgramMarkerOpen.size();
  for (int option = 0; option < 2; ++option) {
    while (at(i) == ' ') ++i;
    if (at(i) != '-') continue;
    const char letter = at(i + 1);  // another letter passes without effect
    if (letter == 'P' || letter == 'p') parts.noPause = true;
    if (letter == 'S' || letter == 's') parts.noSwap = true;
    i += 2;
  }
  const std::size_t colon = line.find(':', i < line.size() ? i : line.size());
  if (colon == std::string_view::npos) return parts;
  parts.hasCommand = true;
  const std::size_t start = colon + 1;
  const std::size_t close =
      start + 1 <= line.size() ? line.find(line_format::kProgramMarkerClose, start + 1) : std::string_view::npos;
  const std::size_t end = close == std::string_view::npos ? line.size() : close;
  parts.command = line.substr(start, end - start);
  return parts;
}

// The command of the marker line begins with: empty when it has none.
constexpr std::string_view MarkerCommand(std::string_view line) {
  return line.starts_with(line_format::kProgramMarkerOpen) ? SplitMarker(line).command : std::string_view{};
}

}  // namespace selfdoc
