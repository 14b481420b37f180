/*
 * Converts between code page 437 bytes, Unicode code points, UTF-8 and plain ASCII. GlyphOf and
 * AsciiStandIn split the byte range the same way: a table below 0x20, a special case at 0x7F, the
 * byte itself for the rest of ASCII, and a table from 0x80 up. UnicodeToCp437 inverts GlyphOf by
 * searching it, while ByteOfGlyph searches the upper table alone. NextUtf8 and AppendUtf8 are the
 * two directions of UTF-8, and GlyphUtf8 joins GlyphOf to the encoder. Nothing here keeps state
 * between calls.
 */
#include "platform/cp437.h"

#include <array>

namespace selfdoc {
namespace {

// 0x00..0x1F, the PC's pictures for the control codes.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// 0x80..0xFF: accented letters, box lines, blocks, Greek and mathematics.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII look-alikes, in the same order.
constexpr char kLowAscii[] = " @@****.#o#mfdd*><|!PS_|^v><L-^v";
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8oen"
    "=+><||/~o..vn2# ";

static_assert(sizeof(kLowAscii) == 33 && sizeof(kHighAscii) == 129);

constexpr char32_t kHouse = 0x2302;  // 0x7F

}  // namespace

char32_t GlyphOf(std::uint8_t byte) {
  if (byte < 0x20) return kLowGlyphs[byte];
  if (byte == 0x7F) return kHouse;
  if (byte < 0x80) return byte;
  return kHighGlyphs[byte - 0x80];
}

char AsciiStandIn(std::uint8_t byte) {
  if (byte < 0x20) return kLowAscii[byte];
  // 0x7F is a control code in ASCII, so it cannot stand for itself as its neighbours below do.
  if (byte == 0x7F) return '^';
  if (byte < 0x80) return static_cast<char>(byte);
  return kHighAscii[byte - 0x80];
}

std::optional<std::uint8_t> ByteOfGlyph(char32_t ch) {
  if (ch < 0x80) return static_cast<std::uint8_t>(ch);
  for (std::size_t i = 0; i < kHighGlyphs.size(); ++i) {
    if (kHighGlyphs[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  if (c == 0) return std::nullopt;
  // Printable ASCII is its own glyph; the rest is a short scan of the table.
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  // The counter is an int because a std::uint8_t could never reach 256 and the loop would not end.
  // Control code points find no match: 0x0A gives nothing, although 0x25D9 gives byte 0x0A.
  for (int b = 1; b < 256; ++b) {
    if (GlyphOf(static_cast<std::uint8_t>(b)) == c) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

// Needs position < text.size(), since the lead byte is read unchecked. The lead's high bits tell
// how many continuation bytes follow, and each adds six bits: E2 95 90 starts at 2, becomes 0x95,
// then 0x2550.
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
    // The byte that breaks a sequence is not consumed, so the next call takes it as a lead: after
    // E2 41 fails, 41 still decodes as 'A'.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
    ++position;
  }
  // Overlong forms and surrogates are not valid UTF-8.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Indexed by the count of continuation bytes: C0 80 decodes to 0, below the 0x80 that a two-byte
  // form must reach, and is refused.
  if (c < kSmallest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

// Expects a valid code point, as no range is checked here. 0x2550 takes the three-byte branch and
// becomes E2 95 90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string GlyphUtf8(std::uint8_t byte) {
  std::string out;
  AppendUtf8(out, GlyphOf(byte));
  return out;
}

}  // namespace selfdoc
