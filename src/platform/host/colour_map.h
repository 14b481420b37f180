#pragma once
// How a PC text attribute looks on a terminal. The PC numbers its colours
// blue=1, green=2, cyan=3, red=4; ANSI terminals number them red=1, green=2,
// yellow=3, blue=4, so every colour is translated. Bit 7 blinks, or selects a
// bright background when blinking is off.

#include <cstdint>

#include "platform/screen_grid.h"

namespace selfdoc {

// How colours are shown: none (like the monochrome adapter); the terminal's
// own palette of eight colours (bright foregrounds as bold) or sixteen, which
// the terminal's theme may have changed; or the PC's own colours exactly, as
// the nearest of a 256-colour palette (beyond its first 16, which themes
// change) or as direct RGB colour.
enum class ColourDepth : std::uint8_t { kMonochrome, kEight, kSixteen, kExact256, kExactDirect };

// A TerminalLook colour with this bit is an RGB value (0xRRGGBB), not a
// palette number.
inline constexpr int kDirectColour = 1 << 24;

// The colours of the PC's colour adapter (the CGA palette), 0xRRGGBB by PC
// number: what the document's author saw.
int PcColourRgb(int pcColour);
// The 256-colour palette's entry for a colour number (16..231 the 6x6x6
// cube, 232..255 the greys), 0xRRGGBB.
int PaletteRgb(int index);
// The entry of the 256-colour palette beyond the first 16 nearest to PC
// colour 0..15.
int Nearest256(int pcColour);

struct TerminalLook {
  int fg = -1;  // terminal colour (palette number or kDirectColour | RGB), -1 on a monochrome terminal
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
