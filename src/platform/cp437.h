#pragma once
// Code page 437 as the terminal shows it: every byte has a Unicode glyph (the
// PC's smileys, arrows and box lines included) and an ASCII stand-in for
// terminals whose locale cannot show Unicode. No byte ever goes out raw.

#include <cstdint>
#include <optional>
#include <string>

namespace selfdoc {

// The glyph of a code page 437 byte. 0x00 shows as a space, 0xFF as a
// no-break space, as on the PC screen.
char32_t GlyphOf(std::uint8_t byte);

// A printable ASCII character (0x20..0x7E) that stands in for the glyph.
char AsciiStandIn(std::uint8_t byte);

// The byte whose glyph is ch, for keys typed as Unicode characters. Plain
// ASCII maps to itself (control characters included); other characters only
// through the glyphs of 0x80..0xFF.
std::optional<std::uint8_t> ByteOfGlyph(char32_t ch);

// Appends code point c to out in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The glyph of a code page 437 byte in UTF-8.
std::string GlyphUtf8(std::uint8_t byte);

}  // namespace selfdoc
