#pragma once
// The entry menu's colours (ten schemes on a colour display, one pair on a
// monochrome one) and the shaded sides of its banner, both chosen by the
// document's menu style.

#include <cstdint>
#include <string>

#include "document/document.h"
#include "platform/screen_grid.h"

namespace selfdoc {

struct MenuColours {
  TextAttr normal = 0x0F;
  TextAttr highlight = 0x70;
  std::uint8_t fg() const { return normal & 0x0F; }
  std::uint8_t bg() const { return normal >> 4; }
};

// On a colour display a menu style above 50 is stored back as 1 first; the
// scheme is the style's last digit (0 counts as 10).
MenuColours ChooseMenuColours(Document& image, bool colourDisplay);

// The left (side 1, 20 characters) or right (side 2, 19 characters) piece of a
// banner row for the menu style.
std::string MenuBanner(std::uint8_t menuStyle, int side);

}  // namespace selfdoc
