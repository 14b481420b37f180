/*
 * Converts between code page bytes and Unicode through GlyphOf, and decodes UTF-8 one code point
 * per call, with the caller's position carrying the progress.
 */
#include "selfdoc/cp437.h"

#include <cstdio>

namespace selfdoc::authoring {

char32_t Cp437ToUnicode(std::uint8_t b) { return b == 0 ? 0 : GlyphOf(b); }

std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  if (c == 0) return std::nullopt;
  // Printable ASCII is its own glyph; the rest is a short scan of the table.
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  // Byte 0 is left out, and the lowest byte wins should two share a glyph.
  for (int b = 1; b < 256; ++b) {
    if (GlyphOf(static_cast<std::uint8_t>(b)) == c) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

// The position must lie inside text, since the lead byte is read unchecked. It moves on even when
// the result is nullopt, so a caller can resume after bad input.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& position) {
  const auto lead = static_cast<unsigned char>(text[position++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < more; ++i) {
    if (position >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[position]);
    // The offending byte is not consumed: the next call starts with it.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // For C3 A9, c goes from 3 to (3 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (next & 0x3F);
    ++position;
  }
  // Overlong forms and surrogates are not valid UTF-8.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

std::string CodePointName(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace selfdoc::authoring
