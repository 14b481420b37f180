#pragma once
// The command of a program marker: "[X", up to two options ("-P": no pause
// after the program, "-S": no swapping out), ":", the program name and its
// arguments, "]".

#include <string_view>

#include "platform/bounded_string.h"

namespace selfdoc {

struct ParsedMarker {
  BoundedString<255> program;         // in capitals: what the reports show
  BoundedString<255> writtenProgram;  // as the marker wrote it: what is looked for
  BoundedString<80> arguments;        // their case kept
  bool noSwapRun = false;
  bool noPauseAfterRun = false;
};

// The command runs from just after the first ":" past the options to the
// first "]" after the character that follows the colon, or to the end of the
// line when no "]" closes it; it is cut to 80 characters. A marker without a
// ":" names no program. Every scan stops at the end of line.
ParsedMarker ParseMarker(std::string_view line);

}  // namespace selfdoc
