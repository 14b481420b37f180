#pragma once
// The command of a program marker: "[X", up to two options ("-P": no pause
// after the program, "-S": no swapping out), ":", the program name and its
// arguments, "]".

#include <string_view>

#include "document/program_marker.h"
#include "platform/bounded_string.h"

namespace selfdoc {

struct ParsedMarker {
  BoundedString<255> program;  // as the marker wrote it: what is looked for and what the reports show
  BoundedString<kMaxMarkerCommand> arguments;  // their case kept
  bool noSwapRun = false;
  bool noPauseAfterRun = false;
  // The command is longer than the viewer runs (kMaxMarkerCommand): it is not
  // run, rather than run cut short.
  bool commandTooLong = false;
};

// The command is split as SplitMarker finds it: the program name up to the
// first blank, the arguments after the blanks that follow it. A marker
// without a ":" names no program.
ParsedMarker ParseMarker(std::string_view line);

}  // namespace selfdoc
