#include "platform/host/colour_map.h"

#include <array>

namespace selfdoc {
namespace {

// PC black, blue, green, cyan, red, magenta, brown, grey in ANSI numbers.
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kAnsiBlack = 0;
constexpr int kAnsiWhite = 7;

// The text colour that stands out on an ANSI background: black on the light
// ones (green, yellow, cyan, white), white on the dark ones.
int ContrastingText(int ansiBackground) {
  constexpr std::array<bool, 8> kLight = {false, false, true, true, false, false, true, true};
  return kLight[static_cast<std::size_t>(ansiBackground & 7)] ? kAnsiBlack : kAnsiWhite;
}

// The monochrome adapter: black on black does not show, 70h is reverse video,
// foreground 1 on black is underlined, everything else is normal; bit 3 is
// bright.
TerminalLook MonochromeLook(TextAttr attr, bool blinking) {
  TerminalLook look;
  const int fg = attr & 0x07;
  const int bg = (attr >> 4) & 0x07;
  look.blink = blinking && (attr & 0x80) != 0;
  if (fg == 0 && bg == 0) {
    look.invisible = true;
    look.blink = false;
    return look;
  }
  if (fg == 0 && bg == 7) {
    look.reverse = true;
    return look;
  }
  look.bold = (attr & 0x08) != 0;
  look.underline = fg == 1 && bg == 0;
  return look;
}

// Dark colours at two thirds, bright ones a third brighter; brown has its
// green at a third, as the adapter made it.
constexpr std::array<int, 16> kCgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int Channel(int rgb, int shift) { return (rgb >> shift) & 0xFF; }

constexpr int DistanceSquared(int a, int b) {
  int sum = 0;
  for (const int shift : {16, 8, 0}) {
    const int d = Channel(a, shift) - Channel(b, shift);
    sum += d * d;
  }
  return sum;
}

constexpr int PaletteEntryRgb(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return grey << 16 | grey << 8 | grey;
  }
  constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

// Worked out once, when the program is built.
constexpr std::array<int, 16> kNearest256 = [] {
  std::array<int, 16> nearest{};
  for (std::size_t pc = 0; pc < nearest.size(); ++pc) {
    int best = 16;
    for (int index = 17; index < 256; ++index) {
      if (DistanceSquared(PaletteEntryRgb(index), kCgaPalette[pc]) <
          DistanceSquared(PaletteEntryRgb(best), kCgaPalette[pc])) {
        best = index;
      }
    }
    nearest[pc] = best;
  }
  return nearest;
}();

int ExactColour(int pcColour, ColourDepth depth) {
  if (depth == ColourDepth::kExactDirect) return kDirectColour | PcColourRgb(pcColour);
  return Nearest256(pcColour);
}

}  // namespace

int PcColourRgb(int pcColour) { return kCgaPalette[static_cast<std::size_t>(pcColour & 15)]; }

int PaletteRgb(int index) { return PaletteEntryRgb(index); }

int Nearest256(int pcColour) { return kNearest256[static_cast<std::size_t>(pcColour & 15)]; }

int AnsiColour(int pcColour) {
  return kPcToAnsi[static_cast<std::size_t>(pcColour & 7)] + (pcColour & 8);
}

TerminalLook LookOf(TextAttr attr, ColourDepth depth, bool blinking) {
  if (depth == ColourDepth::kMonochrome) return MonochromeLook(attr, blinking);
  TerminalLook look;
  const int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x0F;
  if (blinking) {
    look.blink = (bg & 8) != 0;
    bg &= 7;
  }
  if (depth == ColourDepth::kSixteen) {
    look.fg = AnsiColour(fg);
    look.bg = AnsiColour(bg);
    return look;
  }
  if (depth == ColourDepth::kExactDirect || depth == ColourDepth::kExact256) {
    look.fg = ExactColour(fg, depth);
    look.bg = ExactColour(bg, depth);
    return look;
  }
  // Eight colours: a bright foreground becomes bold, a bright background loses
  // its brightness. When that makes text the colour of its background (grey on
  // white, blue on light blue, black on dark grey), the text takes black or
  // white, whichever stands out: bold alone does not brighten everywhere.
  look.fg = AnsiColour(fg & 7);
  look.bg = AnsiColour(bg & 7);
  look.bold = (fg & 8) != 0;
  if (look.fg == look.bg && fg != bg) look.fg = ContrastingText(look.bg);
  return look;
}

}  // namespace selfdoc
