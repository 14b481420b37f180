// PC attributes as terminal colours and the monochrome adapter's looks.

#include "platform/host/colour_map.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include <ostream>

namespace selfdoc {

// It sits in selfdoc rather than in the unnamed namespace below, because GoogleTest finds a
// printer through the namespace of the argument's type. Without it a failed comparison could not
// name the look's parts. A flag is printed only when set, so a plain look reads as two numbers.
std::ostream& operator<<(std::ostream& out, const TerminalLook& look) {
  return out << "fg " << look.fg << " bg " << look.bg << (look.bold ? " bold" : "") << (look.underline ? " underline" : "")
             << (look.reverse ? " reverse" : "") << (look.blink ? " blink" : "") << (look.invisible ? " invisible" : "");
}

namespace {

// Both orders use one bit for each primary, but with red and blue in opposite places, so the
// expected table swaps bits 0 and 2 and keeps bits 1 and 3. Brown, 6 or binary 110, becomes 3 or
// 011; bright red, 12, becomes 9.
TEST(ColourMap, PcColoursBecomeAnsiColours) {
  // PC: black blue green cyan red magenta brown grey; ANSI: black red green
  // yellow blue magenta cyan white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(pc), expected[pc]) << pc;
}

// The PC's exact colours on a 256-colour terminal: the nearest entry past the
// first sixteen (which terminal themes change), each close to the CGA colour.
TEST(ColourMap, ExactColoursAreTheNearestOfThe256) {
  struct Known {
    int pc;
    int index;
  };
  // Black, blue, brown, light grey, dark grey, yellow, white.
  for (const Known k : {Known{0, 16}, Known{1, 19}, Known{6, 130}, Known{7, 248}, Known{8, 240}, Known{14, 227},
                        Known{15, 231}}) {
    // Entry 248 is the grey A8h against the PC's AAh, nearer than the cube's AFh. Entry 130 is
    // AF5F00h for brown, AA5500h.
    EXPECT_EQ(Nearest256(k.pc), k.index) << "PC colour " << k.pc;
  }
  for (int pc = 0; pc < 16; ++pc) {
    const int index = Nearest256(pc);
    EXPECT_GE(index, 16) << pc;
    const int want = PcColourRgb(pc);
    const int got = PaletteRgb(index);
    // Red, green and blue are compared one by one. The limit of 10 is just met: the PC's 55h is 85
    // and the cube's nearest level, 5Fh, is 95.
    for (const int shift : {16, 8, 0}) {
      EXPECT_LE(std::abs(((want >> shift) & 0xFF) - ((got >> shift) & 0xFF)), 10) << "PC colour " << pc;
    }
  }
  EXPECT_EQ(PcColourRgb(6), 0xAA5500) << "brown, not dark yellow";
  // Entry 196 is the pure red corner of the colour cube, 16 + 5 * 36; entry 232 is the darkest
  // step of the grey ramp after the cube.
  EXPECT_EQ(PaletteRgb(196), 0xFF0000);
  EXPECT_EQ(PaletteRgb(232), 0x080808);
}

struct LookCase {
  const char* what;
  TextAttr attr;
  ColourDepth depth;
  // Decides what bit 7 of the attribute means. For CEh, false gives background 12, bright red, and
  // true gives background 4, red, with a blinking foreground.
  bool blinking;
  TerminalLook look;
};

class ColourMapLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(ColourMapLooks, LooksAsThePcShowsIt) {
  const LookCase& c = GetParam();
  EXPECT_EQ(LookOf(c.attr, c.depth, c.blinking), c.look) << c.what;
}

constexpr ColourDepth k16 = ColourDepth::kSixteen;
constexpr ColourDepth k8 = ColourDepth::kEight;
constexpr ColourDepth kMono = ColourDepth::kMonochrome;
constexpr ColourDepth k256 = ColourDepth::kExact256;
constexpr ColourDepth kDirect = ColourDepth::kExactDirect;

TerminalLook Colours(int fg, int bg) {
  TerminalLook look;
  look.fg = fg;
  look.bg = bg;
  return look;
}
// The look comes in by value, so the caller's stays as it was. Leaving blink out also clears it.
TerminalLook With(TerminalLook look, bool bold, bool blink = false) {
  look.bold = bold;
  look.blink = blink;
  return look;
}
// The colours stay as TerminalLook starts them, so the monochrome cases also expect LookOf to
// choose no colour.
TerminalLook Mono(bool bold, bool underline, bool reverse, bool blink = false, bool invisible = false) {
  TerminalLook look;
  look.bold = bold;
  look.underline = underline;
  look.reverse = reverse;
  look.blink = blink;
  look.invisible = invisible;
  return look;
}

// With eight colours brightness is dropped, and two colours the PC tells apart can become one. F7h
// is grey on white, both ANSI 7, so the text turns black; 91h is blue on light blue, both 4, so
// the text turns to 7. 11h is left at 4 on 4, since the PC hides that text too. A bright
// foreground still asks for bold after such a change, as 2Ah shows: black, bold, on green. In
// monochrome 01h is underlined, but 71h, with the same foreground on grey, is not.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ColourMapLooks,
    ::testing::Values(
        LookCase{"white on blue", 0x1F, k16, false, Colours(15, 4)},
        LookCase{"yellow on black", 0x0E, k16, false, Colours(11, 0)},
        LookCase{"black on grey", 0x70, k16, false, Colours(0, 7)},
        LookCase{"bright background, blink off", 0xCE, k16, false, Colours(11, 9)},
        LookCase{"bit 7 blinks, blink on", 0xCE, k16, true, With(Colours(11, 1), false, true)},
        LookCase{"red on cyan", 0x34, k16, true, Colours(1, 6)},
        LookCase{"8 colours: bright fg is bold", 0x1E, k8, false, With(Colours(3, 4), true)},
        LookCase{"8 colours: bright bg loses brightness", 0x9F, k8, false, With(Colours(7, 4), true)},
        LookCase{"8 colours: grey on white stays readable", 0xF7, k8, false, Colours(0, 7)},
        LookCase{"8 colours: blue on light blue stays readable", 0x91, k8, false, Colours(7, 4)},
        LookCase{"8 colours: black on dark grey stays readable", 0x80, k8, false, Colours(7, 0)},
        LookCase{"8 colours: dark grey on black keeps its bold", 0x08, k8, false, With(Colours(7, 0), true)},
        LookCase{"8 colours: light green on green stays readable", 0x2A, k8, false, With(Colours(0, 2), true)},
        LookCase{"8 colours: the PC's own text in its background stays so", 0x11, k8, false, Colours(4, 4)},
        LookCase{"8 colours: blink", 0x87, k8, true, With(Colours(7, 0), false, true)},
        LookCase{"exact 256: white on blue", 0x1F, k256, false, Colours(231, 19)},
        LookCase{"exact 256: bright background, blink off", 0xCE, k256, false, Colours(227, 203)},
        LookCase{"exact 256: bit 7 blinks, blink on", 0xCE, k256, true, With(Colours(227, 124), false, true)},
        LookCase{"direct: white on blue", 0x1F, kDirect, false, Colours(kDirectColour | 0xFFFFFF, kDirectColour | 0xAA)},
        LookCase{"direct: brown on black", 0x06, kDirect, false, Colours(kDirectColour | 0xAA5500, kDirectColour)},
        LookCase{"direct: bit 7 blinks, blink on", 0xCE, kDirect, true,
                 With(Colours(kDirectColour | 0xFFFF55, kDirectColour | 0xAA0000), false, true)},
        LookCase{"mono normal", 0x07, kMono, false, Mono(false, false, false)},
        LookCase{"mono bright", 0x0F, kMono, false, Mono(true, false, false)},
        LookCase{"mono underline", 0x01, kMono, false, Mono(false, true, false)},
        LookCase{"mono bright underline", 0x09, kMono, false, Mono(true, true, false)},
        LookCase{"mono reverse", 0x70, kMono, false, Mono(false, false, true)},
        LookCase{"mono reverse blinking", 0xF0, kMono, true, Mono(false, false, true, true)},
        LookCase{"mono black on black does not show", 0x00, kMono, false, Mono(false, false, false, false, true)},
        LookCase{"mono blue on grey is not underlined", 0x71, kMono, false, Mono(false, false, false)},
        LookCase{"mono colour attribute reads as normal", 0x1E, kMono, false, Mono(true, false, false)}),
    [](const auto& param) {
      // GoogleTest wants each name unique and made of letters, digits and underscores, so "8
      // colours: blink" becomes 8_colours__blink. Two labels that differ only in punctuation would
      // clash. The cast matters because isalnum is undefined for a negative char.
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// On an eight-colour terminal no attribute's text takes its own background
// unless the PC shows it so too, in every colour scheme's attributes and all
// others, blinking or not.
TEST(ColourMap, EightColoursNeverHideTextInItsBackground) {
  for (const bool blinking : {false, true}) {
    for (int attr = 0; attr < 256; ++attr) {
      const TerminalLook look = LookOf(static_cast<TextAttr>(attr), k8, blinking);
      const int fg = attr & 15;
      // When bit 7 blinks, the background has three bits only. F7h is then grey on grey, which the
      // PC hides as well, so it is passed over; without blinking its background is 15 and the text
      // must stay visible.
      const int bg = blinking ? (attr >> 4) & 7 : attr >> 4;
      if (fg != bg) {
        EXPECT_NE(look.fg, look.bg) << std::hex << attr << (blinking ? " blinking" : "");
      }
      // Bold follows bit 3 of the PC's foreground alone, even where the text colour was replaced
      // to keep it readable.
      EXPECT_EQ(look.bold, (fg & 8) != 0) << std::hex << attr;
    }
  }
}

// AnsiColour gives sixteen different results for sixteen colours, so matching both halves of the
// attribute proves that no two attributes share a look. Blinking is off, which leaves all four
// high bits to the background, and no flag has to stand in for brightness.
TEST(ColourMap, SixteenColoursGiveEveryPairItsOwnLook) {
  for (int attr = 0; attr < 256; ++attr) {
    const TerminalLook look = LookOf(static_cast<TextAttr>(attr), k16, false);
    EXPECT_EQ(look.fg, AnsiColour(attr & 15)) << attr;
    EXPECT_EQ(look.bg, AnsiColour(attr >> 4)) << attr;
    EXPECT_FALSE(look.bold || look.blink || look.underline || look.reverse) << attr;
  }
}

}  // namespace
}  // namespace selfdoc
