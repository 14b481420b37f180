#pragma once
// A program name from a marker as a message shows it: a control byte of the
// document's text (ESC, BEL, a line end) as ^X, DEL as ^?, so that the name
// can only be read, never act on the terminal it is written to.

#include <string>
#include <string_view>

namespace selfdoc {

inline std::string ShownProgramName(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown.push_back('^');
      shown.push_back(byte == 0x7F ? '?' : static_cast<char>(byte + 0x40));
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

// The line written at the top of the screen the program runs on.
inline std::string ExecutingLine(std::string_view name) { return "Executing " + ShownProgramName(name); }

}  // namespace selfdoc
