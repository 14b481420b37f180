#pragma once
// The terminal's description from its terminfo entry: the one place that
// talks to the terminfo library, so that no other file sees its header (which
// defines a macro for every capability name).

#include <string>

namespace selfdoc::terminfo {

// Loads the entry of type for the terminal on fd, in place of the one loaded
// before; false when the type is unknown.
bool Load(const char* type, int fd);

// A string capability with its padding worked out, or "" when the entry
// lacks it.
std::string String(const char* name);
// A numeric capability, or -1 when the entry lacks it.
int Number(const char* name);
bool Flag(const char* name);

// A parameterised capability filled in, padding worked out; "" when
// capability is "".
std::string Expand(const std::string& capability, int a, int b = 0);

}  // namespace selfdoc::terminfo
