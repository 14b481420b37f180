// Arbitrary marker lines through the parse: no read past the line, and what
// comes out holds to the parse's limits: a program without blanks that the
// command begins with, arguments that do not begin with a blank, a command
// within the viewer's limit unless the parse calls it too long, and the
// program and arguments found in the line as written.
//
// Input: the line's bytes (at most 255, as a decoded line holds); "[X" is put
// in front when the input does not begin with it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "launch/marker_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  if (!line.starts_with("[X")) line.insert(0, "[X");
  if (line.size() > 255) line.resize(255);
  // Exactly the line's bytes, so that a read past its end is one past the allocation.
  const std::string exact(line);
  const selfdoc::ParsedMarker parsed = selfdoc::ParseMarker(exact);
  const std::string_view command = selfdoc::MarkerCommand(exact);
  if (parsed.commandTooLong != (command.size() > selfdoc::kMaxMarkerCommand)) std::abort();
  if (!command.starts_with(parsed.program.view())) std::abort();
  if (parsed.program.view().find(' ') != std::string_view::npos) std::abort();
  if (!parsed.arguments.empty() && parsed.arguments[0] == ' ') std::abort();
  if (!parsed.commandTooLong && !command.ends_with(parsed.arguments.view())) std::abort();
  return 0;
}
