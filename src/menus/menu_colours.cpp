/*
 * Turns a menu style number into a colour pair and banner shading. The last digit picks the
 * colours and the range of ten picks the shade, so style 23 gives scheme 3 with medium shading.
 * KeptMenuStyle comes first, since folding a high style to 1 changes both choices.
 */
#include "menus/menu_colours.h"

#include <array>

#include "screen/video.h"

namespace selfdoc {

namespace {

constexpr std::uint8_t kLightShade = 176;
constexpr std::uint8_t kMediumShade = 177;
constexpr std::uint8_t kDarkShade = 178;
constexpr std::uint8_t kFullBlock = 219;
constexpr int kHighestKeptStyle = 50;

struct SchemePair {
  TextAttr normal;
  TextAttr highlight;
};

// Schemes 2 to 10; scheme 1 is the document's own pair.
constexpr std::array<SchemePair, 9> kFixedSchemes = {{
    {MakeAttr(7, 0), MakeAttr(0, 3)},
    {MakeAttr(7, 0), MakeAttr(0, 4)},
    {MakeAttr(15, 4), MakeAttr(0, 3)},
    {MakeAttr(15, 2), MakeAttr(2, 0)},
    {MakeAttr(2, 0), MakeAttr(0, 7)},
    {MakeAttr(2, 0), MakeAttr(0, 2)},
    {MakeAttr(15, 6), MakeAttr(0, 14)},
    {MakeAttr(15, 9), MakeAttr(15, 0)},
    {MakeAttr(15, 9), MakeAttr(0, 15)},
}};

std::string Run(std::uint8_t ch, int count) { return std::string(static_cast<std::size_t>(count), static_cast<char>(ch)); }

}  // namespace

std::uint8_t KeptMenuStyle(std::uint8_t menuStyle, bool colourDisplay) {
  // On a colour display 50 stays and 51 becomes 1.
  return colourDisplay && menuStyle > kHighestKeptStyle ? 1 : menuStyle;
}

MenuColours ChooseMenuColours(std::uint8_t menuStyle, const Document& image, bool colourDisplay) {
  if (!colourDisplay) return {MakeAttr(15, 0), MakeAttr(0, 7)};
  int scheme = menuStyle % 10;
  // Styles such as 10 and 20 leave remainder 0 and take the last scheme.
  if (scheme == 0) scheme = 10;
  if (scheme == 1) return {image.customMenuAttr(), image.customMenuHighlightAttr()};
  // Scheme 1 has returned by now, so 2 to 10 map to indexes 0 to 8.
  const SchemePair& pair = kFixedSchemes[static_cast<std::size_t>(scheme - 2)];
  return {pair.normal, pair.highlight};
}

std::string MenuBanner(std::uint8_t menuStyle, int side) {
  const int length = side == 1 ? 20 : 19;
  if (menuStyle <= 10) {
    // Light to dark towards the middle on the left, the mirror on the right.
    if (side == 1) return Run(kLightShade, 11) + Run(kMediumShade, 5) + Run(kDarkShade, 3) + Run(kFullBlock, 1);
    return Run(kFullBlock, 1) + Run(kDarkShade, 3) + Run(kMediumShade, 5) + Run(kLightShade, 10);
  }
  // Styles above 40 keep the full block, including those above 50 that a monochrome display leaves
  // unchanged.
  std::uint8_t shade = kFullBlock;
  if (menuStyle <= 20) {
    shade = kLightShade;
  } else if (menuStyle <= 30) {
    shade = kMediumShade;
  } else if (menuStyle <= 40) {
    shade = kDarkShade;
  }
  return Run(shade, length);
}

}  // namespace selfdoc
