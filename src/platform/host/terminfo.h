#pragma once
// The terminal's description from its terminfo entry: the one place that
// talks to the terminfo library, so that no other file sees its header (which
// defines a macro for every capability name).

#include <optional>
#include <string>

#include "platform/terminal_description.h"

namespace selfdoc::terminfo {

// The capabilities of the table (terminal_capability.h) from the entry of
// type; nullopt when the database has no such
// entry. fd is the terminal. Nothing of the entry stays loaded.
std::optional<TerminalDescription> Read(const char* type, int fd);

// A parameterised capability filled in, padding worked out; "" when
// capability is "".
std::string Expand(const std::string& capability, int a, int b = 0);

}  // namespace selfdoc::terminfo
