// The code page 437 glyph table: every byte shows as one printable glyph.

#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cstdio>
#include <set>
#include <string>

namespace selfdoc {
namespace {

TEST(Cp437Glyphs, PrintableAsciiShowsAsItself) {
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    EXPECT_EQ(GlyphOf(static_cast<std::uint8_t>(byte)), static_cast<char32_t>(byte)) << byte;
    EXPECT_EQ(AsciiStandIn(static_cast<std::uint8_t>(byte)), static_cast<char>(byte)) << byte;
  }
}

struct KnownGlyph {
  std::uint8_t byte;
  char32_t glyph;
  char ascii;
};

class Cp437KnownGlyphs : public ::testing::TestWithParam<KnownGlyph> {};

TEST_P(Cp437KnownGlyphs, ShowsThePcPicture) {
  const KnownGlyph& known = GetParam();
  EXPECT_EQ(GlyphOf(known.byte), known.glyph);
  EXPECT_EQ(AsciiStandIn(known.byte), known.ascii);
}

INSTANTIATE_TEST_SUITE_P(
    ControlCodesAndHighHalf, Cp437KnownGlyphs,
    ::testing::Values(KnownGlyph{0x00, U' ', ' '}, KnownGlyph{0x01, U'\u263A', '@'}, KnownGlyph{0x07, U'\u2022', '.'},
                      KnownGlyph{0x0A, U'\u25D9', '#'}, KnownGlyph{0x0D, U'\u266A', 'd'},
                      KnownGlyph{0x1A, U'\u2192', '>'}, KnownGlyph{0x1B, U'\u2190', '<'},
                      KnownGlyph{0x7F, U'\u2302', '^'}, KnownGlyph{0x80, U'\u00C7', 'C'},
                      KnownGlyph{0xAF, U'\u00BB', '>'}, KnownGlyph{0xB3, U'\u2502', '|'},
                      KnownGlyph{0xC4, U'\u2500', '-'}, KnownGlyph{0xC9, U'\u2554', '+'},
                      KnownGlyph{0xCD, U'\u2550', '='}, KnownGlyph{0xDB, U'\u2588', '#'},
                      KnownGlyph{0xE1, U'\u00DF', 'B'}, KnownGlyph{0xFE, U'\u25A0', '#'},
                      KnownGlyph{0xFF, U'\u00A0', ' '}),
    [](const ::testing::TestParamInfo<KnownGlyph>& param) {
      // "byte" and two hex digits take six characters and the ending null a seventh, so eight are
      // enough. The byte value keeps each test name unique, which gtest requires.
      char name[8];
      std::snprintf(name, sizeof name, "byte%02X", param.param.byte);
      return std::string(name);
    });

TEST(Cp437Glyphs, NoByteGoesOutAsAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = GlyphOf(static_cast<std::uint8_t>(byte));
    EXPECT_GE(glyph, 0x20u) << byte;
    // 7Fh to 9Fh are DEL and the C1 controls, which a terminal may act on instead of drawing.
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;
    const char ascii = AsciiStandIn(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << byte;
  }
}

TEST(Cp437Glyphs, GlyphsAreDistinctApartFromTheBlanks) {
  std::set<char32_t> seen;
  // 0x00, 0x20 and 0xFF are left out as blanks. 0x00 shows as a plain space just as 0x20 does, so
  // inserting both would fail.
  for (int byte = 1; byte < 0xFF; ++byte) {
    if (byte == 0x20) continue;
    EXPECT_TRUE(seen.insert(GlyphOf(static_cast<std::uint8_t>(byte))).second) << byte;
  }
  EXPECT_FALSE(seen.contains(U' '));
}

TEST(Cp437Glyphs, EveryGlyphTakesOneColumn) {
  // wcwidth follows LC_CTYPE, and under the C locale it has no width for the non-ASCII glyphs.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(GlyphOf(static_cast<std::uint8_t>(byte)))), 1) << byte;
  }
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437Glyphs, TypedCharactersMapBackToTheirBytes) {
  // Only the high half makes the round trip; the pictures of the control codes have no way back,
  // as the last check shows.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const auto back = ByteOfGlyph(GlyphOf(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(*back, byte);
  }
  EXPECT_EQ(ByteOfGlyph(U'a'), 'a');
  EXPECT_EQ(ByteOfGlyph(U'\x13'), 0x13);  // Ctrl-S stays a control key
  EXPECT_EQ(ByteOfGlyph(U'\u00E9'), 0x82);
  EXPECT_FALSE(ByteOfGlyph(U'\u20AC').has_value());  // the euro sign is not in the set
  EXPECT_FALSE(ByteOfGlyph(U'\u263A').has_value());  // the pictures of 01h..1Fh are not typed keys
}

}  // namespace
}  // namespace selfdoc
