#pragma once
// How a grid cell looks in the console. The console's attribute has the PC's
// layout bit for bit (blue 1, green 2, red 4, bright 8, the background above
// them), so a colour attribute goes over as it is; the console cannot blink,
// so with blinking on, bit 7 is dropped (the background the PC shows under
// blinking text). Without colour (NO_COLOR), the monochrome adapter's looks.
// Characters go out as the Unicode glyphs of their code page 437 bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_grid.h"
#include "platform/windows/console_api.h"

namespace selfdoc {

inline constexpr std::uint16_t kConsoleUnderscore = 0x8000;  // COMMON_LVB_UNDERSCORE

std::uint16_t ConsoleAttribute(TextAttr attr, bool colour, bool blinking);

// What the console can draw of the glyphs. A raster font draws only its
// OEM code page's characters (the others as "?"), and conhost under a CJK
// code page draws the box and block characters two cells wide, which breaks
// the 80-column grid: there the cells carry code page 437's ASCII
// stand-ins, as a terminal in an ASCII-only locale does. Windows Terminal
// draws every glyph one cell wide with its own font fallback.
enum class ConsoleGlyphs { kUnicode, kAscii };

struct ConsoleFacts {
  bool windowsTerminal = false;  // WT_SESSION set
  bool rasterFont = false;       // the console's font is not TrueType
  unsigned outputCodePage = 437;
};

ConsoleGlyphs ConsoleGlyphsFor(const ConsoleFacts& facts);

ConsoleCell ConsoleCellOf(ScreenCell cell, bool colour, bool blinking,
                          ConsoleGlyphs glyphs = ConsoleGlyphs::kUnicode);

// A document's title (code page 437) as the console's title: its glyphs,
// control characters left out, without the blanks around it.
std::u16string ConsoleTitleOf(std::string_view title);

}  // namespace selfdoc
