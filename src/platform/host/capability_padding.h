#pragma once
// A capability's padding marks, which terminfo entries carry for terminals
// that needed delays.

#include <string>
#include <string_view>

namespace selfdoc {

// A capability's text as it is sent: its padding marks ("$<5>", "$<2*/>")
// taken out. A terminal window needs no delays, and no entry asks for one it
// must have in the codes used here.
std::string WithoutPadding(std::string_view text);

}  // namespace selfdoc
