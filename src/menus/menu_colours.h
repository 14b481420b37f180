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

// The style the run keeps once the menu is shown: on a colour display a style
// above 50 becomes 1; on a monochrome one every style stays.
std::uint8_t KeptMenuStyle(std::uint8_t menuStyle, bool colourDisplay);
// The colours of a kept style: the scheme is its last digit (0 counts as 10),
// scheme 1 the document's own pair.
MenuColours ChooseMenuColours(std::uint8_t menuStyle, const Document& image, bool colourDisplay);

// The left (side 1, 20 characters) or right (side 2, 19 characters) piece of a
// banner row for the menu style.
std::string MenuBanner(std::uint8_t menuStyle, int side);

}  // namespace selfdoc
