#pragma once
// The one table from terminal keys to the PC codes the program reads: an
// ordinary key is its character, an extended key (cursor and function keys,
// Alt combinations) the PC keyboard's scan code.
//
// Terminals send different sequences for the same key, and not every terminfo
// entry names the modified ones (Ctrl-Left, Shift-F1, ...). So each row names
// the key by its terminfo capability (one of the capability table), whose
// sequence is looked up when the terminal opens, and carries the common
// sequences as fallbacks: xterm's
// first, then those of the other families readers often run under a TERM
// that is not theirs (rxvt, the Linux console; GNU screen and tmux send
// xterm's and the VT220 ones), so that a key works whatever TERM says.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/key_codes.h"
#include "platform/terminal_capability.h"

namespace selfdoc {

struct KeyTableEntry {
  Capability capability;                   // e.g. kKLFT5, terminfo's "kLFT5"
  std::array<const char*, 3> fallbacks;    // xterm sequences; unused are null
  std::array<const char*, 1> otherForms;   // rxvt or Linux console sequence
  KeyCode key;
  const char* name;                        // for people: "Ctrl-Left"
};

// Every key of the table, in the order it is looked up.
std::span<const KeyTableEntry> KeyTable();

// The scan code of Alt and a character (letters either case, digits, "-" and
// "="), as ESC followed by that character arrives from a terminal.
std::optional<std::uint8_t> AltScanCode(char32_t ch);

}  // namespace selfdoc
