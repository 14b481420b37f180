#pragma once
// Code page 437 as the terminal shows it: every byte has a Unicode glyph (the
// PC's smileys, arrows and box lines included) and an ASCII stand-in for
// terminals whose locale cannot show Unicode. No byte ever goes out raw.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The byte whose glyph is code point c, if code page 437 has one (the
// glyphs of the control bytes included; 0 has none).
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// Decodes the next code point of text at position (advancing it); nullopt for
// a malformed sequence, with position past the offending byte.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& position);

// Appends code point c to out in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The glyph of a code page 437 byte in UTF-8.
std::string GlyphUtf8(std::uint8_t byte);

}  // namespace selfdoc
