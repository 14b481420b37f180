#pragma once
// A compiled terminfo entry (term(5)) read by the program itself: the entry's
// file found where ncurses looks for it, and its bytes read into the
// program's description, without the terminfo library.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_description.h"

namespace selfdoc::terminfo {

// The capabilities of the table (terminal_capability.h) that the compiled
// entry in bytes has, in either format (the legacy one with 16-bit numbers,
// or the one with 32-bit numbers), extended capabilities included; type
// names the description. nullopt when the bytes are not a sound entry, and
// for a generic or a hard-copy terminal (flags gn, hc), which cannot show a
// full screen (as setupterm refuses them).
std::optional<TerminalDescription> ParseEntry(std::span<const unsigned char> bytes, std::string_view type);

// The folders searched for an entry, in order, as ncurses searches them:
// TERMINFO, ~/.terminfo, each of TERMINFO_DIRS (an empty item standing for
// the system's folders), then the system's folders. The variables are
// ignored in a set-user-ID or set-group-ID program.
std::vector<std::string> EntryFolders();

// The bytes of the first file of the entry named type in folders (as
// FOLDER/x/xterm, or FOLDER/78/xterm where the first letter is written in
// hexadecimal); nullopt when none is found, or when type cannot be the name
// of a file of one folder ("", ".", "..", one with a "/").
std::optional<std::vector<unsigned char>> FindEntry(std::string_view type, const std::vector<std::string>& folders);

}  // namespace selfdoc::terminfo
