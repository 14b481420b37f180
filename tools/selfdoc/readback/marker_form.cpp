/*
 * Tells why a line that opens like a program marker does not work as one. The faults are tried in
 * order, the missing "]" first, because the command's position is then measured against that
 * bracket.
 */
#include "selfdoc/readback/marker_form.h"

#include "document/line_format.h"
#include "document/program_marker.h"

namespace selfdoc::authoring {

std::string MarkerFault(std::string_view line) {
  if (!line.starts_with(line_format::kProgramMarkerOpen)) return "";
  std::string fault;
  const MarkerParts parts = SplitMarker(line);
  const std::size_t hidden = line.find(line_format::kProgramMarkerClose, line_format::kProgramMarkerOpen.size());
  // The command as the screen ends it: "[X:]" runs "]", which no reader sees.
  const auto commandStart = [&] { return static_cast<std::size_t>(parts.command.data() - line.data()); };
  if (hidden == std::string_view::npos) {
    fault = "the program marker has no \"]\": the screen hides the whole line";
    if (parts.hasCommand) fault += ", and X runs it unseen";
  } else if (!parts.hasCommand) {
    // In "[X:]" the command would start at index 3, where the "]" is, so the next test takes it as
    // empty.
    fault = "the program marker has no \":\" before a command: X runs nothing";
  } else if (commandStart() >= hidden || parts.command.front() == ' ') {
    fault = "the program marker's command begins with a blank or is empty: it names no program";
  } else {
    return "";
  }
  return fault + " (" + std::string(kMarkerRule) + ")";
}

}  // namespace selfdoc::authoring
