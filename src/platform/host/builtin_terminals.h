#pragma once
// The descriptions of the common terminal families built into the program,
// for a machine whose terminfo database lacks the reader's entry (a container,
// a minimal system, a static viewer on another system). The table is made at
// build time from the build machine's database (scripts/builtin-terminals).

#include <optional>
#include <span>
#include <string_view>

#include "platform/terminal_description.h"

namespace selfdoc {

// One entry of the table, each list one block of bytes (so that the table
// needs no relocations): a capability as the one byte of its Capability
// value, then for a string its text (terminfo's: padding marks kept) and for
// a number its decimal value, each ending in a NUL.
struct BuiltInTerminal {
  std::string_view type;
  std::string_view strings;  // capability, text, NUL, ...
  std::string_view numbers;  // capability, decimal value, NUL, ...
  std::string_view flags;    // capability, ...
};

// Every built-in entry; empty when the build machine had no terminfo.
std::span<const BuiltInTerminal> BuiltInTerminals();

// The built-in entry of type's family: the longest entry name that type is,
// or begins with followed by "-" or "." ("xterm-kitty" is an xterm,
// "screen.xterm-256color" a screen, "tmux-256color" itself); nullopt when
// none is. Holds what terminfo::Read holds of the same entry.
std::optional<TerminalDescription> BuiltInDescription(std::string_view type);

// For a type that neither the database nor the table knows: the codes every
// current terminal emulator reads (ANSI, and xterm's alternate screen,
// keypad mode and 256 colours), as the built-in xterm-256color entry without
// what only xterm and its closest kin do: its meta-mode and mouse requests,
// its blinking cursor, erasing in the background in force. Named "ansi";
// nullopt when the table has no xterm-256color.
std::optional<TerminalDescription> AnsiDescription();

}  // namespace selfdoc
