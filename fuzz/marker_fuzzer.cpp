// Arbitrary marker lines through the parse: no read past the line, and what
// comes out holds to the parse's limits: a program of at most 80 characters
// in capitals that matches the name as written, arguments that neither begin
// with a blank nor run past the 80-character command.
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
  const std::size_t command = parsed.writtenProgram.size() + (parsed.arguments.empty() ? 0 : 1) + parsed.arguments.size();
  if (command > 80 || parsed.program.size() != parsed.writtenProgram.size()) std::abort();
  if (!parsed.arguments.empty() && parsed.arguments[0] == ' ') std::abort();
  for (std::size_t i = 0; i < parsed.program.size(); ++i) {
    const char written = parsed.writtenProgram[i];
    const char expected = written >= 'a' && written <= 'z' ? static_cast<char>(written - 32) : written;
    if (parsed.program[i] != expected || written == ' ') std::abort();
  }
  return 0;
}
