#pragma once
// The terminal capabilities the program uses, by their terminfo names: what a
// TerminalDescription holds, whichever source fills it.

#include <span>
#include <string>
#include <string_view>

namespace selfdoc {

// The writer's, the session's and the display's strings; the keys' are the
// key table's capabilities.
std::span<const char* const> UsedStrings();
std::span<const char* const> UsedNumbers();
std::span<const char* const> UsedFlags();

// A capability's text as it is sent: its padding marks ("$<5>", "$<2*/>")
// taken out. A terminal window needs no delays, and no entry asks for one it
// must have in the codes used here.
std::string WithoutPadding(std::string_view text);

}  // namespace selfdoc
