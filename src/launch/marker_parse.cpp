/*
 * Splits the command SplitMarker finds in a marker line into program and arguments, and notes its
 * options and excess length.
 */
#include "launch/marker_parse.h"

#include <cstddef>

namespace selfdoc {

ParsedMarker ParseMarker(std::string_view line) {
  ParsedMarker parsed;
  const MarkerParts parts = SplitMarker(line);
  parsed.noPauseAfterRun = parts.noPause;
  parsed.noSwapRun = parts.noSwap;
  const std::string_view command = parts.command;
  parsed.commandTooLong = command.size() > kMaxMarkerCommand;

  // With "ls  -l a" the program is "ls" and the arguments are "-l a"; without a blank the
  // arguments stay empty.
  const std::size_t blank = command.find(' ');
  std::string_view program = command;
  if (blank != std::string_view::npos) {
    program = command.substr(0, blank);
    std::string_view rest = command.substr(blank + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    parsed.arguments.assign(rest);
  }
  parsed.program.assign(program);
  return parsed;
}

}  // namespace selfdoc
