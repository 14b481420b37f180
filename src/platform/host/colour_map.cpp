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

}  // namespace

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
