#pragma once
// The forms of a line that begins with "[X" but is no program marker a
// reader can see and run: the screen hides it up to its "]", and X runs what
// follows its ":". `build` refuses such a line and `check` warns of it.

#include <string>
#include <string_view>

namespace selfdoc::authoring {

// The rule a program marker follows, for the messages.
inline constexpr std::string_view kMarkerRule =
    "a program marker is \"[X\", up to two options, \":\", the command, \"]\", then the text the line shows";

// What is wrong with the marker that line (decoded, tabs as blanks) begins
// with, and the rule; "" when it is well formed or the line is no marker.
std::string MarkerFault(std::string_view line);

}  // namespace selfdoc::authoring
