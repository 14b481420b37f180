#include "platform/windows/console_look.h"

#include <utf8proc.h>

#include <cstdlib>
#include <optional>

#include "platform/cp437.h"
#include "platform/unicode/cp437_text.h"
#include "platform/unicode/utf8.h"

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

namespace selfdoc {
namespace {

// The one code point a cell's character comes to in a console cell: its
// composed form, else its first.
char32_t SingleCodePoint(ScreenCell cell) {
  if (cell.kind() != ScreenCell::Kind::kCluster) return cell.code();
  const std::string text = CellText(cell);
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                   &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  char32_t single = DecodeUtf8At(text, 0).ch;
  if (length > 0) {
    const std::string_view composedText(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
    const DecodedCodePoint first = DecodeUtf8At(composedText, 0);
    if (first.length == composedText.size()) single = first.ch;
  }
  std::free(composed);
  return single;
}

char16_t AsciiOf(char32_t c) {
  const std::optional<std::uint8_t> byte = Cp437ByteOf(c);
  return static_cast<char16_t>(byte && *byte != 0 ? AsciiStandIn(*byte) : '?');
}

}  // namespace

bool ConsoleTakesSurrogatePairs(const ConsoleFacts& facts) { return facts.windowsTerminal; }

void ConsoleRowOf(const ScreenCell* cells, int count, ConsoleCell* out, bool colour, bool blinking,
                  ConsoleGlyphs glyphs, bool surrogatePairs) {
  for (int x = 0; x < count;) {
    const ScreenCell cell = cells[x];
    const std::uint16_t attr = ConsoleAttribute(cell.attr, colour, blinking);
    if (!cell.IsUnicode()) {
      out[x++] = ConsoleCellOf(cell, colour, blinking, glyphs);
      continue;
    }
    if (cell.IsContinuation()) {
      out[x++] = ConsoleCell{u' ', attr};  // its character is not before it
      continue;
    }
    const char32_t c = SingleCodePoint(cell);
    const int width = CellWidth(cell);
    int whole = 1;
    while (whole < width && x + whole < count && cells[x + whole].IsContinuation() && cells[x + whole].code() == cell.code()) {
      ++whole;
    }
    if (whole < width) {
      for (int k = 0; k < whole; ++k) out[x + k] = ConsoleCell{u' ', ConsoleAttribute(cells[x + k].attr, colour, blinking)};
      x += whole;
      continue;
    }
    const bool beyondPlane = c > 0xFFFF;
    if (!beyondPlane || glyphs == ConsoleGlyphs::kAscii || !surrogatePairs || width == 1) {
      char16_t unit = glyphs == ConsoleGlyphs::kAscii ? AsciiOf(c) : beyondPlane ? u'\uFFFD' : static_cast<char16_t>(c);
      out[x] = ConsoleCell{unit, attr};
      for (int k = 1; k < width; ++k) out[x + k] = ConsoleCell{u' ', ConsoleAttribute(cells[x + k].attr, colour, blinking)};
      if (width == 2 && glyphs != ConsoleGlyphs::kAscii && !beyondPlane) {
        // A wide character of the plane: both halves hold it.
        out[x].attr |= kConsoleLeadingHalf;
        out[x + 1] = ConsoleCell{unit, static_cast<std::uint16_t>(attr | kConsoleTrailingHalf)};
      }
      x += width;
      continue;
    }
    // Beyond the plane, wide, on a console that takes pairs: the high
    // surrogate leads, the low one trails.
    const char32_t offset = c - 0x10000;
    out[x] = ConsoleCell{static_cast<char16_t>(0xD800 + (offset >> 10)), static_cast<std::uint16_t>(attr | kConsoleLeadingHalf)};
    out[x + 1] = ConsoleCell{static_cast<char16_t>(0xDC00 + (offset & 0x3FF)), static_cast<std::uint16_t>(attr | kConsoleTrailingHalf)};
    x += 2;
  }
}

}  // namespace selfdoc
