#include "platform/windows/console_look.h"

#include "platform/cp437.h"

namespace selfdoc {

std::uint16_t ConsoleAttribute(TextAttr attr, bool colour, bool blinking) {
  if (colour) return blinking ? static_cast<std::uint16_t>(attr & 0x7F) : attr;
  // The monochrome adapter: black on black does not show, 70h is reverse
  // video, foreground 1 on black is underlined; bit 3 is bright.
  const int fg = attr & 0x07;
  const int bg = (attr >> 4) & 0x07;
  if (fg == 0 && bg == 0) return 0x00;
  if (fg == 0 && bg == 7) return 0x70;
  std::uint16_t look = (attr & 0x08) != 0 ? 0x0F : 0x07;
  if (fg == 1 && bg == 0) look |= kConsoleUnderscore;
  return look;
}

std::u16string ConsoleTitleOf(std::string_view title) {
  std::u16string text;
  for (const char c : title) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20) continue;
    text.push_back(static_cast<char16_t>(GlyphOf(byte)));
  }
  const std::size_t first = text.find_first_not_of(u" \u00A0");
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \u00A0") - first + 1);
}

ConsoleGlyphs ConsoleGlyphsFor(const ConsoleFacts& facts) {
  if (facts.windowsTerminal) return ConsoleGlyphs::kUnicode;
  switch (facts.outputCodePage) {
    case 932:  // Japanese
    case 936:  // Simplified Chinese
    case 949:  // Korean
    case 950:  // Traditional Chinese
      return ConsoleGlyphs::kAscii;
    default:
      break;
  }
  // A raster font shows the glyphs of code page 437 only under that code page.
  return facts.rasterFont && facts.outputCodePage != 437 ? ConsoleGlyphs::kAscii : ConsoleGlyphs::kUnicode;
}

ConsoleCell ConsoleCellOf(ScreenCell cell, bool colour, bool blinking, ConsoleGlyphs glyphs) {
  const char16_t ch = glyphs == ConsoleGlyphs::kAscii ? static_cast<char16_t>(AsciiStandIn(cell.ch))
                                                      : static_cast<char16_t>(GlyphOf(cell.ch));
  return ConsoleCell{ch, ConsoleAttribute(cell.attr, colour, blinking)};
}

}  // namespace selfdoc
