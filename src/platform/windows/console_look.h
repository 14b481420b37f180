#pragma once
// How a grid cell looks in the console. The console's attribute has the PC's
// layout bit for bit (blue 1, green 2, red 4, bright 8, the background above
// them), so a colour attribute goes over as it is; the console cannot blink,
// so with blinking on, bit 7 is dropped (the background the PC shows under
// blinking text). Without colour (NO_COLOR), the monochrome adapter's looks.
// Characters go out in UTF-16: code page 437 bytes as their Unicode glyphs.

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

inline constexpr std::uint16_t kConsoleLeadingHalf = 0x0100;   // COMMON_LVB_LEADING_BYTE
inline constexpr std::uint16_t kConsoleTrailingHalf = 0x0200;  // COMMON_LVB_TRAILING_BYTE

// Whether the console takes a character beyond the Basic Multilingual Plane
// as a surrogate pair over a wide character's two cells: Windows Terminal
// does; the classic console holds one UTF-16 unit a cell and gets U+FFFD.
bool ConsoleTakesSurrogatePairs(const ConsoleFacts& facts);

// A row of grid cells as console cells. A code page 437 cell as
// ConsoleCellOf makes it; a Unicode one as its character in UTF-16 (a
// cluster as its composed form, else its first character: a console cell
// holds one unit), a wide one as a leading and a trailing cell, one beyond
// the Basic Multilingual Plane as a surrogate pair over the two where
// surrogatePairs, else as U+FFFD (and a blank); a wide character whose other
// half is missing as blanks. Under kAscii glyphs, code page 437's ASCII
// stand-ins and '?', a wide character's second cell a blank.
void ConsoleRowOf(const ScreenCell* cells, int count, ConsoleCell* out, bool colour, bool blinking,
                  ConsoleGlyphs glyphs, bool surrogatePairs);

// A document's title (code page 437) as the console's title: its glyphs,
// control characters left out, without the blanks around it.
std::u16string ConsoleTitleOf(std::string_view title);

}  // namespace selfdoc
