#pragma once
// The terminal's description from its terminfo entry, read from the
// compiled entry's file by the program itself (terminfo_entry.h), and its
// parameterised capabilities filled in (terminfo_parameters.h): no terminfo
// library is linked in.

#include <optional>
#include <string>

#include "platform/terminal_description.h"

namespace selfdoc::terminfo {

// The capabilities of the table (terminal_capability.h) from the entry of
// type, found where ncurses finds it; nullopt when no folder has a sound
// entry of that name. fd is the terminal. Nothing of the entry stays loaded.
std::optional<TerminalDescription> Read(const char* type, int fd);

// A parameterised capability filled in, padding worked out; "" when
// capability is "".
std::string Expand(const std::string& capability, int a, int b = 0);

}  // namespace selfdoc::terminfo
