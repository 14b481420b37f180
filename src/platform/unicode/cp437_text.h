#pragma once
// Text between code page 437 (version 1 documents, the printer) and UTF-8:
// each byte is the glyph it shows on the PC screen, the control bytes'
// pictures included.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace selfdoc {

// Every byte as its glyph (0x00 a space, as on screen).
std::string DecodeCp437(std::string_view bytes);

// The byte whose glyph c is (ASCII as itself, the control characters too),
// found in a table: nothing where code page 437 lacks c.
std::optional<std::uint8_t> Cp437ByteOf(char32_t c);

// UTF-8 text in code page 437: each code point as its byte, a cluster of a
// base and marks as the byte of its composed form where there is one (e and
// U+0301 as é), anything else as fallback. Bad bytes are U+FFFD.
std::string EncodeCp437(std::string_view text, char fallback = '?');
// The same, nothing when any character is missing from the code page.
std::optional<std::string> EncodeCp437Exactly(std::string_view text);

}  // namespace selfdoc
