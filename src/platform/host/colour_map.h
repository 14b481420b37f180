#pragma once
// How a PC text attribute looks on a terminal. The PC numbers its colours
// blue=1, green=2, cyan=3, red=4; ANSI terminals number them red=1, green=2,
// yellow=3, blue=4, so every colour is translated. Bit 7 blinks, or selects a
// bright background when blinking is off.

#include <cstdint>

#include "platform/screen_grid.h"

namespace selfdoc {

// What the terminal offers: no colour (shown like the monochrome adapter),
// eight colours (bright foregrounds as bold) or at least sixteen.
enum class ColourDepth : std::uint8_t { kMonochrome, kEight, kSixteen };

struct TerminalLook {
  int fg = -1;  // terminal colour number, -1 on a monochrome terminal
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool invisible = false;  // drawn as a blank (the monochrome adapter's 00h)
  friend bool operator==(const TerminalLook&, const TerminalLook&) = default;
};

// The terminal's number for PC colour 0..15 (bright colours 8..15 stay bright).
int AnsiColour(int pcColour);

TerminalLook LookOf(TextAttr attr, ColourDepth depth, bool blinking);

}  // namespace selfdoc
