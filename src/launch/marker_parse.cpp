#include "launch/marker_parse.h"

#include <cstddef>
#include <cstdint>

#include "document/line_format.h"
#include "screen/keyboard.h"

namespace selfdoc {

namespace {

constexpr std::size_t kCommandMax = 80;


}  // namespace

ParsedMarker ParseMarker(std::string_view line) {
  ParsedMarker parsed;
  const auto at = [line](std::size_t i) { return i < line.size() ? line[i] : '\0'; };
  std::size_t i = line_format::kProgramMarkerOpen.size();
  for (int option = 0; option < 2; ++option) {
    while (at(i) == ' ') ++i;
    if (at(i) != '-') continue;
    ++i;
    const auto letter = Keyboard::UpperCaseKey(static_cast<std::uint8_t>(at(i)));
    if (letter == 'P') parsed.noPauseAfterRun = true;
    if (letter == 'S') parsed.noSwapRun = true;
    ++i;
  }
  const std::size_t colon = line.find(':', std::min(i, line.size()));
  if (colon == std::string_view::npos) return parsed;
  const std::size_t start = colon + 1;
  // The character right after the colon is never taken as the end.
  const std::size_t close = start + 1 <= line.size() ? line.find(line_format::kProgramMarkerClose, start + 1)
                                                       : std::string_view::npos;
  const std::size_t end = close == std::string_view::npos ? line.size() : close;
  std::string_view command = line.substr(start, end - start);
  command = command.substr(0, kCommandMax);

  const std::size_t blank = command.find(' ');
  std::string_view program = command;
  if (blank != std::string_view::npos) {
    program = command.substr(0, blank);
    std::string_view rest = command.substr(blank + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    parsed.arguments.assign(rest);
  }
  parsed.writtenProgram.assign(program);
  parsed.program.assign(Keyboard::UpperCase(program));
  return parsed;
}

}  // namespace selfdoc
