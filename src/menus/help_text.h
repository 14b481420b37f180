#pragma once
// The lines of the help file as the help screen shows them: code page 437
// bytes, at most 255 characters each. A file written on this host in UTF-8 is
// read as such, each character becoming its code page 437 byte.

#include <string>
#include <vector>

#include "platform/bounded_string.h"

namespace selfdoc {

// The lines as read from the file (line ends taken off) into what the screen
// shows. When every line is valid UTF-8 and some character lies beyond ASCII,
// the lines are decoded from UTF-8 (a leading byte order mark dropped, "?" for
// a character code page 437 lacks); otherwise the bytes stand as they are.
// Each line is then cut to its first 255 characters.
std::vector<LineText> HelpLinesToCp437(const std::vector<std::string>& lines);

}  // namespace selfdoc
